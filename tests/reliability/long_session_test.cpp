// A thousand whole runs in one process, each image painted as it comes: nothing the window does
// per presentation or per run may leave memory behind.
#include "tests/support/window_fixture.h"

#include <QCoreApplication>
#include <fstream>
#include <string>

namespace tintmeter::app {
namespace {

long long residentBytes() {
    std::ifstream status("/proc/self/status");
    std::string key;
    long long kib = 0;
    while (status >> key) {
        if (key == "VmRSS:" && status >> kib) {
            return kib * 1024;
        }
    }
    return -1;
}

class LongSessionTest : public WindowTest {
protected:
    // Thirteen answers, each painted, then the next-run button by Enter: a run as a participant
    // does it, opening the next run on its first presentation.
    void wholeRun() {
        for (int k = 0; k < 13; ++k) {
            type(k % 2 == 0 ? 'y' : 'N');
            QCoreApplication::processEvents();
        }
        press(Qt::Key_Return);
        QCoreApplication::processEvents();
    }
};

TEST_F(LongSessionTest, AThousandRunsGrowResidentMemoryByLessThanOneMegabyte) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer holds freed memory back on purpose";
#endif
    type('y'); // the first key opens the first run
    // Every image, glyph and cache touched once before the count starts.
    for (int run = 0; run < 20; ++run) {
        wholeRun();
    }
    const long long before = residentBytes();
    ASSERT_GT(before, 0);
    for (int run = 0; run < 1000; ++run) {
        wholeRun();
    }
    const long long growth = residentBytes() - before;
    EXPECT_EQ(nn(), 1);
    EXPECT_EQ(filledResponses(), 0);
    EXPECT_LT(growth, 1 << 20) << "grew by " << growth << " bytes";
    RecordProperty("resident_growth_bytes", std::to_string(growth));
}

} // namespace
} // namespace tintmeter::app
