// The Windows resource script, compiled on Linux by MinGW's windres into a .res file, read back
// field by field: what a Windows build links into the program is exactly what is checked here.
// Given a built Windows program (TINTMETER_TEST_PROGRAM), the same checks read its resources.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint16_t kRtIcon = 3;
constexpr std::uint16_t kRtGroupIcon = 14;
constexpr std::uint16_t kRtVersion = 16;
constexpr std::uint16_t kRtManifest = 24;
constexpr std::uint16_t kUsEnglish = 0x0409;

Bytes readFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error(std::string("cannot open ") + path);
    }
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Little-endian reads that refuse to run past the end, so a malformed file fails the test
// instead of reading garbage.
class Reader {
public:
    Reader(const Bytes& bytes, std::size_t begin, std::size_t end)
        : bytes_(bytes), pos_(begin), end_(end) {
        if (end > bytes.size() || begin > end) {
            throw std::runtime_error("range outside the data");
        }
    }

    std::size_t pos() const { return pos_; }
    bool atEnd() const { return pos_ >= end_; }

    std::uint8_t u8() { return take(1)[0]; }
    std::uint16_t u16() {
        const std::uint8_t* p = take(2);
        return static_cast<std::uint16_t>(p[0] | p[1] << 8);
    }
    std::uint32_t u32() {
        const std::uint8_t* p = take(4);
        return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
               static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
    }
    // A NUL-terminated UTF-16 text; every one in these files is ASCII.
    std::string text() {
        std::string out;
        for (std::uint16_t unit = u16(); unit != 0; unit = u16()) {
            if (unit > 0x7F) {
                throw std::runtime_error("non-ASCII character in a resource text");
            }
            out.push_back(static_cast<char>(unit));
        }
        return out;
    }
    // Resource fields start on 32-bit boundaries counted from `origin`.
    void align(std::size_t origin) {
        while ((pos_ - origin) % 4 != 0 && pos_ < end_) {
            ++pos_;
        }
    }
    void skipTo(std::size_t pos) {
        if (pos > end_ || pos < pos_) {
            throw std::runtime_error("bad offset");
        }
        pos_ = pos;
    }

private:
    const std::uint8_t* take(std::size_t n) {
        if (end_ - pos_ < n) {
            throw std::runtime_error("read past the end");
        }
        const std::uint8_t* p = bytes_.data() + pos_;
        pos_ += n;
        return p;
    }

    const Bytes& bytes_;
    std::size_t pos_;
    std::size_t end_;
};

// A resource's type or name: a number, or a text such as "MAINICON".
struct Id {
    std::optional<std::uint16_t> number;
    std::string name;

    static Id read(Reader& in) {
        const std::uint16_t first = in.u16();
        if (first == 0xFFFF) {
            return {in.u16(), {}};
        }
        Id id;
        for (std::uint16_t unit = first; unit != 0; unit = in.u16()) {
            id.name.push_back(static_cast<char>(unit));
        }
        return id;
    }
};

struct Resource {
    Id type;
    Id name;
    std::uint16_t language = 0;
    Bytes data;
};

// A .res file: a list of header-and-data records, the first of them an empty marker.
std::vector<Resource> readResFile(const Bytes& file) {
    std::vector<Resource> resources;
    std::size_t pos = 0;
    while (pos < file.size()) {
        Reader in(file, pos, file.size());
        const std::uint32_t dataSize = in.u32();
        const std::uint32_t headerSize = in.u32();
        Resource r;
        r.type = Id::read(in);
        r.name = Id::read(in);
        in.align(pos);
        in.u32(); // DataVersion
        in.u16(); // MemoryFlags
        r.language = in.u16();
        in.u32(); // Version
        in.u32(); // Characteristics
        const std::size_t data = pos + headerSize;
        if (data > file.size() || file.size() - data < dataSize) {
            throw std::runtime_error("resource data past the end of the file");
        }
        r.data.assign(file.begin() + static_cast<std::ptrdiff_t>(data),
                      file.begin() + static_cast<std::ptrdiff_t>(data + dataSize));
        if (dataSize != 0 || r.type.number != 0) {
            resources.push_back(std::move(r));
        }
        pos = (data + dataSize + 3) / 4 * 4;
    }
    return resources;
}

// The resource tree of a Windows program (a PE image): type, name and language directories
// under the section the resource data directory points to, each leaf giving where its data
// lies as a virtual address.
std::vector<Resource> readProgramResources(const Bytes& file) {
    Reader dos(file, 0x3C, file.size());
    const std::size_t pe = dos.u32();
    Reader header(file, pe, file.size());
    if (header.u32() != 0x00004550) { // "PE\0\0"
        throw std::runtime_error("not a PE image");
    }
    header.u16(); // machine
    const std::uint16_t sections = header.u16();
    header.skipTo(header.pos() + 12);
    const std::uint16_t optionalSize = header.u16();
    header.u16(); // characteristics
    const std::size_t optional = header.pos();
    // The data directories follow 96 bytes of PE32 fields or 112 of PE32+ ones.
    const std::uint16_t magic = header.u16();
    const std::size_t directories = optional + (magic == 0x20B ? 112 : 96);
    Reader resourceDirectory(file, directories + 2 * 8, optional + optionalSize);
    const std::uint32_t rsrcRva = resourceDirectory.u32();
    if (rsrcRva == 0) {
        return {};
    }

    // Where a virtual address lies in the file, through the section holding it.
    std::size_t rsrcVa = 0;
    std::size_t rsrcFile = 0;
    std::size_t rsrcEnd = 0;
    Reader table(file, optional + optionalSize, file.size());
    for (std::uint16_t i = 0; i < sections; ++i) {
        table.skipTo(table.pos() + 8); // name
        const std::uint32_t virtualSize = table.u32();
        const std::uint32_t virtualAddress = table.u32();
        const std::uint32_t rawSize = table.u32();
        const std::uint32_t rawPointer = table.u32();
        table.skipTo(table.pos() + 16);
        if (rsrcRva >= virtualAddress && rsrcRva < virtualAddress + virtualSize) {
            rsrcVa = virtualAddress;
            rsrcFile = rawPointer;
            rsrcEnd = rawPointer + std::min(rawSize, virtualSize);
        }
    }
    if (rsrcEnd == 0) {
        throw std::runtime_error("no section holds the resources");
    }
    const std::size_t root = rsrcFile + (rsrcRva - rsrcVa);

    const auto entryId = [&](std::uint32_t nameOrId) {
        if ((nameOrId & 0x80000000u) == 0) {
            return Id{static_cast<std::uint16_t>(nameOrId), {}};
        }
        Reader name(file, root + (nameOrId & 0x7FFFFFFFu), rsrcEnd);
        Id id;
        for (std::uint16_t length = name.u16(); length > 0; --length) {
            id.name.push_back(static_cast<char>(name.u16()));
        }
        return id;
    };
    // Calls visit(id, offset, isDirectory) for each entry of the directory at `offset`.
    const auto entries = [&](std::size_t offset, const auto& visit) {
        Reader dir(file, root + offset, rsrcEnd);
        dir.skipTo(dir.pos() + 12);
        const int count = dir.u16() + dir.u16(); // named entries, then numbered ones
        for (int i = 0; i < count; ++i) {
            const std::uint32_t nameOrId = dir.u32();
            const std::uint32_t target = dir.u32();
            visit(entryId(nameOrId), target & 0x7FFFFFFFu, (target & 0x80000000u) != 0);
        }
    };

    std::vector<Resource> resources;
    entries(0, [&](const Id& type, std::size_t names, bool) {
        entries(names, [&](const Id& name, std::size_t languages, bool) {
            entries(languages, [&](const Id& language, std::size_t leaf, bool isDirectory) {
                if (isDirectory) {
                    throw std::runtime_error("a resource tree deeper than three levels");
                }
                Reader entry(file, root + leaf, rsrcEnd);
                const std::uint32_t dataRva = entry.u32();
                const std::uint32_t size = entry.u32();
                const std::size_t data = rsrcFile + (dataRva - rsrcVa);
                if (dataRva < rsrcVa || data > rsrcEnd || rsrcEnd - data < size) {
                    throw std::runtime_error("resource data outside the resource section");
                }
                resources.push_back({type, name, language.number.value_or(0),
                                     Bytes(file.begin() + static_cast<std::ptrdiff_t>(data),
                                           file.begin() + static_cast<std::ptrdiff_t>(data + size))});
            });
        });
    });
    return resources;
}

const Resource* find(const std::vector<Resource>& all, std::uint16_t type, const Id& name) {
    for (const Resource& r : all) {
        if (r.type.number == type && r.name.number == name.number && r.name.name == name.name) {
            return &r;
        }
    }
    return nullptr;
}

class WindowsResources : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The resources as windres compiled them, or, given TINTMETER_TEST_PROGRAM, as a built
        // Windows program carries them.
        const char* program = std::getenv("TINTMETER_TEST_PROGRAM");
        resources_ = new std::vector<Resource>(
            program != nullptr && *program != '\0' ? readProgramResources(readFile(program))
                                                   : readResFile(readFile(TINTMETER_TEST_RES)));
    }
    static void TearDownTestSuite() {
        delete resources_;
        resources_ = nullptr;
    }
    static const std::vector<Resource>& resources() { return *resources_; }

private:
    static inline std::vector<Resource>* resources_ = nullptr;
};

TEST_F(WindowsResources, HoldOnlyTheManifestTheIconsAndTheVersionInUsEnglish) {
    std::set<std::uint16_t> types;
    for (const Resource& r : resources()) {
        ASSERT_TRUE(r.type.number.has_value()) << "named resource type " << r.type.name;
        types.insert(*r.type.number);
        EXPECT_EQ(r.language, kUsEnglish);
    }
    EXPECT_EQ(types, (std::set<std::uint16_t>{kRtIcon, kRtGroupIcon, kRtVersion, kRtManifest}));
}

TEST_F(WindowsResources, ManifestIsTheCommittedFileAsTheProcessManifest) {
    // Windows reads a program's own manifest only from type 24, id 1.
    const Resource* manifest = find(resources(), kRtManifest, {1, {}});
    ASSERT_NE(manifest, nullptr);
    EXPECT_EQ(manifest->data, readFile(TINTMETER_TEST_MANIFEST));

    const std::string text(manifest->data.begin(), manifest->data.end());
    for (const char* wanted : {
             R"(name="Microsoft.Windows.Common-Controls")",
             R"(version="6.0.0.0")",
             R"(processorArchitecture="*")",
             R"(language="*")",
             R"(level="asInvoker")",
             R"(uiAccess="false")",
         }) {
        EXPECT_NE(text.find(wanted), std::string::npos) << wanted;
    }
    // The program is laid out for 96 pixels per inch and leaves scaling to the system.
    for (const char* unwanted : {"dpiAware", "dpiAwareness", "supportedOS"}) {
        EXPECT_EQ(text.find(unwanted), std::string::npos) << unwanted;
    }
}

TEST_F(WindowsResources, MainIconGroupHoldsEveryImageOfTheIconFile) {
    const Bytes ico = readFile(TINTMETER_TEST_ICO);
    Reader file(ico, 0, ico.size());
    ASSERT_EQ(file.u16(), 0); // reserved
    ASSERT_EQ(file.u16(), 1); // an icon, not a cursor
    const std::uint16_t count = file.u16();
    ASSERT_GE(count, 4) << "the icon file should hold several sizes";

    const Resource* group = find(resources(), kRtGroupIcon, {std::nullopt, "MAINICON"});
    ASSERT_NE(group, nullptr);
    Reader dir(group->data, 0, group->data.size());
    EXPECT_EQ(dir.u16(), 0);
    EXPECT_EQ(dir.u16(), 1);
    ASSERT_EQ(dir.u16(), count);

    std::set<int> widths;
    for (std::uint16_t i = 0; i < count; ++i) {
        SCOPED_TRACE("image " + std::to_string(i));
        // The file's directory entry and the group's share their first twelve bytes; the file
        // then gives where the image lies, the group which icon resource holds it.
        const std::uint8_t width = file.u8();
        const std::uint8_t height = file.u8();
        EXPECT_EQ(dir.u8(), width);
        EXPECT_EQ(dir.u8(), height);
        EXPECT_EQ(dir.u8(), file.u8());   // colour count
        EXPECT_EQ(dir.u8(), file.u8());   // reserved
        EXPECT_EQ(dir.u16(), file.u16()); // planes
        EXPECT_EQ(dir.u16(), file.u16()); // bits per pixel
        const std::uint32_t size = file.u32();
        EXPECT_EQ(dir.u32(), size);
        const std::uint32_t offset = file.u32();
        const std::uint16_t id = dir.u16();

        EXPECT_EQ(width, height);
        widths.insert(width == 0 ? 256 : width); // 0 stands for 256
        const Resource* image = find(resources(), kRtIcon, {id, {}});
        ASSERT_NE(image, nullptr);
        ASSERT_LE(std::size_t{offset} + size, ico.size());
        EXPECT_EQ(image->data, Bytes(ico.begin() + offset, ico.begin() + offset + size));
    }
    // The sizes the shell asks for most: title bar, task bar, desktop, large views.
    for (int wanted : {16, 32, 48, 256}) {
        EXPECT_TRUE(widths.count(wanted)) << wanted;
    }
}

// One node of the version resource's tree: a key, a value and the nodes under it.
struct VersionNode {
    std::string key;
    bool isText = false;
    Bytes value;
    std::vector<VersionNode> children;

    std::string valueText() const {
        Reader in(value, 0, value.size());
        return in.text();
    }
    const VersionNode* child(const std::string& name) const {
        for (const VersionNode& c : children) {
            if (c.key == name) {
                return &c;
            }
        }
        return nullptr;
    }
};

// Reads the node at `begin` and leaves `next` on the 32-bit boundary after it.
VersionNode readVersionNode(const Bytes& data, std::size_t begin, std::size_t& next) {
    Reader in(data, begin, data.size());
    const std::uint16_t length = in.u16();
    const std::uint16_t valueLength = in.u16();
    const std::uint16_t type = in.u16();
    VersionNode node;
    node.key = in.text();
    node.isText = type == 1;
    in.align(0);
    // A text value's length counts 16-bit units, a binary one's bytes.
    const std::size_t valueBytes = node.isText ? valueLength * 2u : valueLength;
    const std::size_t end = begin + length;
    if (end > data.size() || in.pos() + valueBytes > end) {
        throw std::runtime_error("version node past its end: " + node.key);
    }
    node.value.assign(data.begin() + static_cast<std::ptrdiff_t>(in.pos()),
                      data.begin() + static_cast<std::ptrdiff_t>(in.pos() + valueBytes));
    in.skipTo(in.pos() + valueBytes);
    in.align(0);
    while (in.pos() < end) {
        std::size_t after = 0;
        node.children.push_back(readVersionNode(data, in.pos(), after));
        in.skipTo(after);
    }
    next = std::min((end + 3) / 4 * 4, data.size());
    return node;
}

TEST_F(WindowsResources, VersionBlockSaysOneZeroZeroZeroAndNothingElse) {
    const Resource* resource = find(resources(), kRtVersion, {1, {}});
    ASSERT_NE(resource, nullptr);
    std::size_t end = 0;
    const VersionNode root = readVersionNode(resource->data, 0, end);
    EXPECT_EQ(root.key, "VS_VERSION_INFO");

    ASSERT_EQ(root.value.size(), 52u); // VS_FIXEDFILEINFO
    Reader fixed(root.value, 0, root.value.size());
    EXPECT_EQ(fixed.u32(), 0xFEEF04BDu); // signature
    fixed.u32();                         // structure version
    const std::uint32_t one = 1u << 16;  // 1.0 in the high word, 0.0 in the low one
    EXPECT_EQ(fixed.u32(), one) << "file version, high";
    EXPECT_EQ(fixed.u32(), 0u) << "file version, low";
    EXPECT_EQ(fixed.u32(), one) << "product version, high";
    EXPECT_EQ(fixed.u32(), 0u) << "product version, low";
    fixed.u32();                  // flags mask
    EXPECT_EQ(fixed.u32(), 0u);   // flags: no debug, pre-release or patched build
    EXPECT_EQ(fixed.u32(), 0x4u); // VOS__WINDOWS32
    EXPECT_EQ(fixed.u32(), 0x1u); // VFT_APP
    EXPECT_EQ(fixed.u32(), 0u);   // subtype

    const VersionNode* stringInfo = root.child("StringFileInfo");
    ASSERT_NE(stringInfo, nullptr);
    ASSERT_EQ(stringInfo->children.size(), 1u) << "one string table";
    const VersionNode& table = stringInfo->children[0];
    EXPECT_EQ(table.key, "040904E4"); // US English, code page 1252
    std::map<std::string, std::string> strings;
    for (const VersionNode& entry : table.children) {
        EXPECT_TRUE(entry.isText) << entry.key;
        strings[entry.key] = entry.valueText();
    }
    EXPECT_EQ(strings, (std::map<std::string, std::string>{{"FileVersion", "1.0.0.0"},
                                                           {"ProductVersion", "1.0.0.0"}}));

    const VersionNode* varInfo = root.child("VarFileInfo");
    ASSERT_NE(varInfo, nullptr);
    const VersionNode* translation = varInfo->child("Translation");
    ASSERT_NE(translation, nullptr);
    EXPECT_EQ(translation->value, (Bytes{0x09, 0x04, 0xE4, 0x04})); // 0x0409, 1252
    EXPECT_EQ(root.children.size(), 2u);
}

} // namespace
