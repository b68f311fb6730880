// Where no session bus is given the program keeps the D-Bus library from starting one; a bus that
// is given, by address or as the desktop's per-user socket, is left to be used.
#include "app/session_bus.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace tintmeter {
namespace {

// Sets or unsets an environment variable for one test, and puts back what was there.
class ScopedVariable {
public:
    ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
        // The old value is copied into a string before set() runs, because the pointer from getenv
        // may no longer hold it once the variable is changed.
        if (const char* before = std::getenv(name)) {
            before_ = before;
        }
        set(value);
    }
    // Also undoes what the code under test wrote to the variable meanwhile. A variable that was
    // unset is unset again, not left as an empty string.
    ~ScopedVariable() { set(before_); }
    // A copy would restore the variable a second time, at the end of its own scope.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    void set(const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name_, value->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    // Only the pointer is kept, so the name must outlive this object; the string literals passed
    // below do.
    const char* name_;
    std::optional<std::string> before_;
};

// Keeps an unset variable (nullopt) apart from one set to the empty string, which a plain string
// could not.
std::optional<std::string> variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

// A listening socket at `path`, as a desktop's bus leaves it; closed (the file stays) on return.
void makeSocket(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    // Zeroed because path.copy() writes no terminator; the strict length check below leaves at
    // least one zero byte after the path.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof(address.sun_path));
    path.copy(address.sun_path, path.size());
    // bind creates the socket's file. EXPECT rather than ASSERT, so that a failure still reaches
    // the close.
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
}

enum class RuntimeBus { NoRuntimeDir, NothingThere, PlainFile, Socket };

struct Case {
    const char* what;
    std::optional<std::string> address;
    RuntimeBus runtimeBus;
    std::optional<std::string> expected;
};

// GoogleTest finds this by argument-dependent lookup and names a case by its text when it prints
// the parameter.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.what;
}

class SessionBusTest : public ::testing::TestWithParam<Case> {};

TEST_P(SessionBusTest, OnlyAMissingBusIsReplacedByOneThatNothingAnswers) {
    const Case& c = GetParam();
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    const std::string bus = runtime.path().toStdString() + "/bus";
    if (c.runtimeBus == RuntimeBus::PlainFile) {
        // The temporary QFile closes at the end of the statement and leaves an empty file of that
        // name.
        ASSERT_TRUE(QFile(QString::fromStdString(bus)).open(QIODevice::WriteOnly));
    } else if (c.runtimeBus == RuntimeBus::Socket) {
        makeSocket(bus);
    }
    // Both variables are declared after the directory and so destroyed first: the environment is
    // restored before the directory is removed.
    ScopedVariable address("DBUS_SESSION_BUS_ADDRESS", c.address);
    ScopedVariable runtimeDir("XDG_RUNTIME_DIR",
                              c.runtimeBus == RuntimeBus::NoRuntimeDir
                                  ? std::nullopt
                                  : std::optional<std::string>(runtime.path().toStdString()));
    preventSessionBusAutolaunch();
    // An expected nullopt means the variable must still be unset: with a socket at "bus", no
    // address may be written.
    EXPECT_EQ(variable("DBUS_SESSION_BUS_ADDRESS"), c.expected) << c.what;
}

const std::string kGiven = "unix:path=/run/user/1000/bus";

INSTANTIATE_TEST_SUITE_P(
    Cases, SessionBusTest,
    ::testing::Values(
        Case{"no address, no runtime directory", std::nullopt, RuntimeBus::NoRuntimeDir,
             "disabled:"},
        Case{"no address, no bus in the runtime directory", std::nullopt, RuntimeBus::NothingThere,
             "disabled:"},
        Case{"no address, a file that is no socket", std::nullopt, RuntimeBus::PlainFile,
             "disabled:"},
        Case{"an empty address", std::string(), RuntimeBus::NothingThere, "disabled:"},
        Case{"no address, the desktop's bus socket", std::nullopt, RuntimeBus::Socket,
             std::nullopt},
        Case{"an address given", kGiven, RuntimeBus::NoRuntimeDir, kGiven},
        Case{"an address given beside the desktop's socket", kGiven, RuntimeBus::Socket, kGiven}));

} // namespace
} // namespace tintmeter
