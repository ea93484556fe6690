/*
 * Checks VYXSchema, one schema of a cluster with a name, a read directory, a file pool directory,
 * a selection flag and a Dirty flag. makeSchema fills a schema through its setters, so tests clear
 * Dirty first where the flag matters. A parameterized test applies the same change rules to every
 * setter. Further tests cover CopySchema and EqualSchema.
 */
#include "parammodel/VYXSchema.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <memory>

using namespace parammodel;

namespace {

VYXSchemaPtr makeSchema(const QString& name, const QString& readDir, const QString& poolDir, bool selected)
{
    auto schema = std::make_shared<VYXSchema>();
    schema->setName(name);
    schema->setReadDir(readDir);
    schema->setFilePoolDir(poolDir);
    schema->setSelected(selected);
    return schema;
}

// One setter of the schema, as a test sees it: give it a value or its current one again.
struct SchemaSetter {
    const char* name;
    std::function<void(VYXSchema&)> setCurrent;
    std::function<void(VYXSchema&)> setChanged;
};

// Lets gtest name each parameter by its setter instead of printing its bytes.
void PrintTo(const SchemaSetter& setter, std::ostream* os)
{
    *os << setter.name;
}

class SchemaSetterTest : public ::testing::TestWithParam<SchemaSetter> {};

} // namespace

TEST(VYXSchemaTest, StartsEmptyUnselectedAndClean)
{
    VYXSchema schema;
    EXPECT_EQ(schema.Name(), QString());
    EXPECT_EQ(schema.ReadDir(), QString());
    EXPECT_EQ(schema.FilePoolDir(), QString());
    EXPECT_FALSE(schema.Selected());
    EXPECT_FALSE(schema.Dirty());
}

TEST_P(SchemaSetterTest, MarksDirtyOnlyOnARealChangeAndNeverClearsIt)
{
    auto schema = makeSchema("S", "dir", "pool", true);
    // The schema was filled through its setters, so the flag is cleared here to let the first
    // check see whether the current value counts as a change.
    schema->setDirty(false);

    GetParam().setCurrent(*schema);
    EXPECT_FALSE(schema->Dirty()) << "the same value again is no change";

    GetParam().setChanged(*schema);
    EXPECT_TRUE(schema->Dirty());

    GetParam().setCurrent(*schema);
    EXPECT_TRUE(schema->Dirty()) << "a setter never clears the flag";
}

// Each changed value differs from the current one only in case, a trailing slash or the flag
// itself, so the setters must compare exactly to mark it.
INSTANTIATE_TEST_SUITE_P(
    EverySetter, SchemaSetterTest,
    ::testing::Values(
        SchemaSetter{"Name", [](VYXSchema& s) { s.setName("S"); }, [](VYXSchema& s) { s.setName("s"); }},
        SchemaSetter{"ReadDir", [](VYXSchema& s) { s.setReadDir("dir"); },
                     [](VYXSchema& s) { s.setReadDir("DIR"); }},
        SchemaSetter{"FilePoolDir", [](VYXSchema& s) { s.setFilePoolDir("pool"); },
                     [](VYXSchema& s) { s.setFilePoolDir("pool/"); }},
        SchemaSetter{"Selected", [](VYXSchema& s) { s.setSelected(true); },
                     [](VYXSchema& s) { s.setSelected(false); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VYXSchemaTest, CopySchemaWritesValuesAndEndsWithTheSourcesDirty)
{
    auto source = makeSchema("WHSCOM12", "/data/com", "/pool/com", true);
    source->setDirty(false);
    auto target = std::make_shared<VYXSchema>();

    // CopySchema writes the four values through the target's setters, which mark it dirty, then
    // sets the target's Dirty to the source's, here false.
    source->CopySchema(target);

    EXPECT_EQ(target->Name(), "WHSCOM12");
    EXPECT_EQ(target->ReadDir(), "/data/com");
    EXPECT_EQ(target->FilePoolDir(), "/pool/com");
    EXPECT_TRUE(target->Selected());
    EXPECT_FALSE(target->Dirty()) << "the setters marked it, then the source's clean flag was copied";

    source->setDirty(true);
    source->CopySchema(target);
    EXPECT_TRUE(target->Dirty());
}

TEST(VYXSchemaTest, CopySchemaIntoNoObjectDoesNothing)
{
    auto source = makeSchema("A", "r", "p", true);
    EXPECT_NO_THROW(source->CopySchema(nullptr));
    EXPECT_EQ(source->Name(), "A");
}

TEST(VYXSchemaTest, EqualSchemaComparesNameDirectoriesAndSelectionExactly)
{
    auto base = makeSchema("A", "r", "p", true);
    // A null schema is never equal.
    EXPECT_FALSE(base->EqualSchema(nullptr));

    auto same = makeSchema("A", "r", "p", true);
    same->setDirty(false);
    EXPECT_TRUE(base->EqualSchema(same)) << "Dirty is not compared";
    EXPECT_TRUE(same->EqualSchema(base));

    // Names and directories compare case-sensitively, and a difference in any single field breaks
    // equality.
    EXPECT_FALSE(base->EqualSchema(makeSchema("a", "r", "p", true)));
    EXPECT_FALSE(base->EqualSchema(makeSchema("A", "R", "p", true)));
    EXPECT_FALSE(base->EqualSchema(makeSchema("A", "r", "P", true)));
    EXPECT_FALSE(base->EqualSchema(makeSchema("A", "r", "p", false)));
}
