// The pin drawing a project gets: well-formed SVG that names every pin with
// its label, in each golden project the window and generate write.
#include <QFile>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/model/settings.h"
#include "core/model/settings_file.h"
#include "core/modules/pin_map.h"
#include "ui/drawing/pin_map_drawing.h"

namespace trelvo {
namespace {

namespace fs = std::filesystem;

// The texts of every <text> element; empty with `error` set when the
// document is not well-formed XML.
std::multiset<std::string> SvgTexts(const QByteArray& svg, std::string& error) {
    std::multiset<std::string> texts;
    QXmlStreamReader xml(svg);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("text"))
            texts.insert(xml.readElementText().toStdString());
    }
    if (xml.hasError()) error = xml.errorString().toStdString();
    return texts;
}

TEST(PinDrawing, EveryGoldenDrawingIsXmlAndNamesEveryPin) {
    std::size_t cases = 0;
    for (const auto& entry : fs::directory_iterator(TRELVO_TEST_DATA)) {
        const fs::path expected = entry.path() / "expected";
        fs::path settingsFile, drawing;
        if (!fs::is_directory(expected)) continue;
        for (const auto& file : fs::directory_iterator(expected)) {
            if (file.path().extension() == ".trelvo") settingsFile = file.path();
            if (file.path().string().ends_with("_pins.svg")) drawing = file.path();
        }
        if (drawing.empty()) continue;
        ++cases;
        WizardSettings s;
        ApplyResetValues(s);
        ASSERT_EQ(ReadSettingsFile(settingsFile.string(), s), "") << settingsFile;
        QFile file(QString::fromStdString(drawing.string()));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << drawing;
        std::string error;
        const std::multiset<std::string> texts = SvgTexts(file.readAll(), error);
        EXPECT_EQ(error, "") << drawing;
        const PinMap map = BuildPinMap(s);
        std::multiset<std::string> labels;
        for (const PinMapPin& pin : map.pins) labels.insert(pin.label);
        for (const PinMapPin& pin : map.pins) {
            // each label once per pin that has it (VDD and VSS come twice)
            EXPECT_EQ(texts.count(pin.label), labels.count(pin.label)) << drawing << ": " << pin.label;
            EXPECT_GE(texts.count(std::to_string(pin.number)), 1u) << drawing << ": pin " << pin.number;
        }
        // and it is the drawing the program makes of those settings now
        QFile again(QString::fromStdString(drawing.string()));
        ASSERT_TRUE(again.open(QIODevice::ReadOnly));
        EXPECT_EQ(ProjectPinMapSvg(s), again.readAll().toStdString()) << drawing;
    }
    EXPECT_GE(cases, 5u);
}

TEST(PinDrawing, EveryPackageOfTheDeviceIsDrawnAsXmlNamingEveryPin) {
    WizardSettings s;
    ApplyResetValues(s);
    ASSERT_EQ(ReadSettingsFile(std::string(TRELVO_TEST_DATA) + "/wizard-16f877-demo/expected/demo.trelvo", s), "");
    const std::vector<std::string> codes = BuildPinMap(s).packageCodes;
    EXPECT_EQ(codes, (std::vector<std::string>{"40P", "44L", "44PQ", "44PT"}));
    for (const std::string& code : codes) {
        const PinMap map = BuildPinMap(s, code);
        std::string error;
        const std::multiset<std::string> texts =
            SvgTexts(QByteArray::fromStdString(PinMapSvg(map, QStringLiteral("demo: pin map"))), error);
        EXPECT_EQ(error, "") << code;
        std::multiset<std::string> labels;
        for (const PinMapPin& pin : map.pins) labels.insert(pin.label);
        for (const PinMapPin& pin : map.pins) {
            EXPECT_EQ(texts.count(pin.label), labels.count(pin.label)) << code << ": " << pin.label;
            EXPECT_GE(texts.count(std::to_string(pin.number)), 1u) << code << ": pin " << pin.number;
        }
    }
}

}  // namespace
}  // namespace trelvo
