/*
 * Checks VYXSchemas, a list of named schemas that each hold a read directory, a file pool
 * directory, a selected flag and a dirty flag. Each test builds lists through makeList and then
 * probes one behaviour. EqualSchemas ignores order and dirty flags but tells names apart by case.
 * CopySchemas merges into a target, matching names without regard to case and keeping the target's
 * own objects. The list-wide Dirty and AnySelected are also covered. Item is used both by
 * one-based position and by name.
 */
#include "parammodel/VYXSchemas.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

using namespace parammodel;

namespace {

// The values makeList sets on one schema, given in the order they are added.
struct SchemaValues {
    QString name;
    QString readDir;
    QString poolDir;
    bool selected;
};

// Builds a fresh list with one schema per entry, in the given order, so Item(1) is the first entry
// and an empty initializer gives an empty list. The setters run after Add, and the schemas come
// out dirty, which CopySchemasMergesIntoTheTarget relies on for the target's B.
VYXSchemasPtr makeList(std::initializer_list<SchemaValues> schemas)
{
    auto list = std::make_shared<VYXSchemas>();
    for (const auto& values : schemas) {
        auto schema = list->Add(values.name);
        schema->setReadDir(values.readDir);
        schema->setFilePoolDir(values.poolDir);
        schema->setSelected(values.selected);
    }
    return list;
}

} // namespace

TEST(VYXSchemasTest, EqualSchemasIgnoresOrderInBothDirections)
{
    // Both lists hold the same two schemas in opposite order, and each check runs both ways and
    // against itself, so a comparison that looks up names from one side only would show.
    auto ab = makeList({{"A", "ra", "pa", true}, {"B", "rb", "pb", false}});
    auto ba = makeList({{"B", "rb", "pb", false}, {"A", "ra", "pa", true}});
    EXPECT_TRUE(ab->EqualSchemas(ba));
    EXPECT_TRUE(ba->EqualSchemas(ab));
    EXPECT_TRUE(ab->EqualSchemas(ab));
}

TEST(VYXSchemasTest, EqualSchemasTellsNamesApartThatDifferOnlyInCase)
{
    // Names that differ only in letter case count as different here, although CopySchemas below
    // matches them.
    auto upper = makeList({{"A", "r", "p", true}});
    auto lower = makeList({{"a", "r", "p", true}});
    EXPECT_FALSE(upper->EqualSchemas(lower));
    EXPECT_FALSE(lower->EqualSchemas(upper));
}

TEST(VYXSchemasTest, EqualSchemasIsFalseForNoObjectOtherCountsOrAnyDifferentValue)
{
    // Each following call changes exactly one thing against this two-schema list: null, one schema
    // fewer, another name, another selected flag, another read directory.
    auto list = makeList({{"A", "r", "p", true}, {"B", "", "", false}});
    EXPECT_FALSE(list->EqualSchemas(nullptr));
    EXPECT_FALSE(list->EqualSchemas(makeList({{"A", "r", "p", true}})));
    EXPECT_FALSE(list->EqualSchemas(makeList({{"A", "r", "p", true}, {"C", "", "", false}})));
    EXPECT_FALSE(list->EqualSchemas(makeList({{"A", "r", "p", true}, {"B", "", "", true}})));
    EXPECT_FALSE(list->EqualSchemas(makeList({{"A", "r2", "p", true}, {"B", "", "", false}})));

    // Two empty lists are equal, but an empty list against a two-schema list is not, so the count
    // must be checked and not only the left side's schemas.
    EXPECT_TRUE(makeList({})->EqualSchemas(makeList({})));
    EXPECT_FALSE(makeList({})->EqualSchemas(list));
}

TEST(VYXSchemasTest, EqualSchemasIgnoresDirtyFlags)
{
    // Only clean has its flags cleared; dirty keeps the flags that Add and the setters left.
    auto clean = makeList({{"A", "r", "p", true}});
    clean->setDirty(false);
    auto dirty = makeList({{"A", "r", "p", true}});
    EXPECT_TRUE(clean->EqualSchemas(dirty));
}

TEST(VYXSchemasTest, CopySchemasMergesIntoTheTarget)
{
    // Source A carries new values and is set to not dirty, while target holds B and then A with
    // old values. targetA is kept so that object identity can be checked after the copy.
    auto source = makeList({{"A", "new-ra", "new-pa", true}, {"C", "rc", "pc", true}});
    source->setDirty(false);
    auto target = makeList({{"B", "rb", "pb", false}, {"A", "old-ra", "old-pa", false}});
    auto targetA = target->Item("A");

    source->CopySchemas(target);

    // Worked count: the target's B and A plus the source's C, which the target lacks, give 3, with
    // C appended at position 3.
    ASSERT_EQ(target->Count(), 3);
    EXPECT_EQ(target->Item(1)->Name(), "B") << "schemas only the target holds stay, in place";
    EXPECT_EQ(target->Item(2), targetA) << "an existing schema is updated, not replaced";
    EXPECT_EQ(targetA->ReadDir(), "new-ra");
    EXPECT_EQ(targetA->FilePoolDir(), "new-pa");
    EXPECT_TRUE(targetA->Selected());
    EXPECT_FALSE(targetA->Dirty()) << "a copied schema ends with its source's flag";
    EXPECT_EQ(target->Item(3)->Name(), "C");
    EXPECT_EQ(target->Item(3)->ReadDir(), "rc");
    EXPECT_NE(target->Item(3), source->Item("C")) << "the target gets its own schema objects";
    EXPECT_TRUE(target->Item("B")->Dirty()) << "an untouched schema keeps its flag";
}

TEST(VYXSchemasTest, CopySchemasUpdatesATargetSchemaWhoseKeyDiffersInCase)
{
    // The target key differs only in case, so the copy updates it in place and takes the source's
    // spelling. After that, even the case-sensitive EqualSchemas finds the two lists equal.
    auto source = makeList({{"ABC", "r", "p", true}});
    auto target = makeList({{"abc", "", "", false}});

    source->CopySchemas(target);

    ASSERT_EQ(target->Count(), 1);
    EXPECT_EQ(target->Item(1)->Name(), "ABC");
    EXPECT_TRUE(source->EqualSchemas(target));
}

TEST(VYXSchemasTest, CopySchemasIntoNoObjectDoesNothing)
{
    auto source = makeList({{"A", "r", "p", true}});
    // A null target is accepted and leaves the source unchanged.
    EXPECT_NO_THROW(source->CopySchemas(nullptr));
    EXPECT_EQ(source->Count(), 1);
}

TEST(VYXSchemasTest, DirtyAndAnySelectedLookAtEverySchema)
{
    auto empty = makeList({});
    EXPECT_FALSE(empty->Dirty());
    EXPECT_FALSE(empty->AnySelected());

    auto list = makeList({{"A", "", "", false}, {"B", "", "", false}});
    EXPECT_FALSE(list->AnySelected());
    list->Item("B")->setSelected(true);
    EXPECT_TRUE(list->AnySelected());

    // setDirty(false) on the list clears every schema. A setter on one schema then makes the whole
    // list report dirty, and setDirty(true) sets every schema again.
    list->setDirty(false);
    EXPECT_FALSE(list->Dirty());
    EXPECT_FALSE(list->Item(1)->Dirty());
    list->Item(2)->setReadDir("x");
    EXPECT_TRUE(list->Dirty()) << "one dirty schema makes the list dirty";
    list->setDirty(true);
    EXPECT_TRUE(list->Item(1)->Dirty()) << "the setter gives every schema the value";
}
