// The program's fixed texts.
#include "Resources.h"

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(Resources, TextsAreTheProgramsOwn)
{
    // NotDeletedText names the work folder, which lies below the area's path while the area lives,
    // so the expected text is built from area.path().
    enginetest::TempArea area;
    const struct {
        QString text;
        QString expected;
    } cases[] = {
        {DescriptionText(),
         "QuorVYX Difference Detector can be used to compare Broadbase schemas or scripts to each other"},
        {NoOriginalText(QStringLiteral("WHSCOM12")), "Can't find original of schema\r\n \"WHSCOM12\""},
        {NotDeletedText(), "The directory " + area.path() + "/SchemaCompare could not be deleted.\r\nClose anyway?"},
        {NoDataSourceText(QStringLiteral("BB_AUTO_DS_host")),
         "Can't find ODBC data source BB_AUTO_DS_host.\r\nPlease check the advanced options."},
        {NoDirectoryText(QStringLiteral("/x/y")), "Can't find directory /x/y"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, c.expected);
    // The originals are searched for in exactly one relative folder, given with forward slashes.
    EXPECT_EQ(OriginalsRelativeFolders().items(), QStringList{"QVYX Setup/QuorVYX Files/Modeler Templates"});
}

} // namespace
