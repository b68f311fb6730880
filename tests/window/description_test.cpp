// What the description tells the faces beyond its table: which controls anyone can ever see, and
// the same facts as one JSON document for a face that is not C++.
#include "window/description.h"
#include "window/description_json.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace tintmeter::window {
namespace {

TEST(Description, OnlyTheControlsSomeUseOfTheWindowShowsCanBeSeen) {
    std::set<std::string_view> seen;
    for (std::size_t row = 0; row < kControls.size(); ++row) {
        if (canBeSeen(row)) {
            seen.insert(kControls[row].name);
        }
    }
    // Not the picture holders, not Button1, not the order labels under the grid.
    const std::set<std::string_view> expected{"ImageV",  "Label14", "Label15",     "Label16",
                                              "Label17", "BitBtn1", "BitBtn2",     "StringGrid1",
                                              "BitBtn3"};
    EXPECT_EQ(seen, expected);
}

TEST(DescriptionJson, CarriesTextsEscapedAndEveryControlInTableOrder) {
    const std::string json = descriptionJson("a \"quoted\" title\\\n");
    EXPECT_NE(json.find(R"x("title":"a \"quoted\" title\\\u000a")x"), std::string::npos) << json;
    std::size_t at = 0;
    for (const ControlDescription& control : kControls) {
        at = json.find("{\"name\":\"" + std::string(control.name) + "\"", at);
        ASSERT_NE(at, std::string::npos) << control.name;
    }
    EXPECT_NE(json.find(R"x("name":"BitBtn1","kind":"CloseBitBtn","caption":"閉じる(&C)")x"),
              std::string::npos);
    EXPECT_NE(json.find(R"x("accessKey":"c")x"), std::string::npos);
    EXPECT_NE(json.find(R"x("columnWidths":[40,40,40,40,40,34,40,40,40,40,40,40,40,40])x"),
              std::string::npos);
    EXPECT_NE(json.find(R"x("pictureSide":857)x"), std::string::npos);
}

} // namespace
} // namespace tintmeter::window
