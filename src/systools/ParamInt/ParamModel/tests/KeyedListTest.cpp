/*
 * Runs one typed suite against both keyed lists, the schema list and the cluster list, through
 * adapter structs that map a common name, rename, flag and exists call onto each list's own
 * members. Every test starts from a fresh list in the fixture and adds items by name with Add or
 * GetOrAdd. It then checks the list through Count, Item by 1-based position or by key, Delete,
 * Clear and NewEnum. The rules pinned down are these: keys match without regard to case and are
 * fixed when an item is added, and a missing position or key gives a null pointer on lookup but
 * raises on Delete.
 */
#include "parammodel/VYXClusters.h"
#include "parammodel/VYXSchemas.h"

#include <host/Error.h>

#include <gtest/gtest.h>

#include <functional>

using namespace parammodel;

namespace {

// The schema list and the cluster list behave alike; these adapters let one set of tests run on both.
struct SchemaListKind {
    using List = VYXSchemas;
    static QString name(const VYXSchemaPtr& item) { return item->Name(); }
    static void rename(const VYXSchemaPtr& item, const QString& name) { item->setName(name); }
    static bool flag(const VYXSchemaPtr& item) { return item->Dirty(); }
    static bool exists(const List& list, const QString& name) { return list.SchemaNameExists(name); }
};

struct ClusterListKind {
    using List = VYXClusters;
    static QString name(const VYXClusterPtr& item) { return item->ClusterName(); }
    static void rename(const VYXClusterPtr& item, const QString& name) { item->setClusterName(name); }
    static bool flag(const VYXClusterPtr& item) { return item->DirtyBit(); }
    static bool exists(const List& list, const QString& name) { return list.ClusterNameExists(name); }
};

template <class Kind>
class KeyedListTest : public ::testing::Test {
protected:
    using List = typename Kind::List;

    // Collects the names in the list's iteration order, which the tests read as insertion order;
    // it reads each item's name rather than its key.
    QStringList names() const
    {
        QStringList result;
        for (const auto& item : list)
            result.append(Kind::name(item));
        return result;
    }

    List list;
};

using ListKinds = ::testing::Types<SchemaListKind, ClusterListKind>;
// Each TYPED_TEST below runs once per kind, with TypeParam naming the adapter to call.
TYPED_TEST_SUITE(KeyedListTest, ListKinds);

} // namespace

TYPED_TEST(KeyedListTest, AddAppendsInInsertionOrderAndNamesThroughTheSetter)
{
    auto first = this->list.Add("COM1");
    auto second = this->list.Add("B");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(this->list.Count(), 2);
    EXPECT_EQ(this->names(), (QStringList{"COM1", "B"}));
    EXPECT_TRUE(TypeParam::flag(first)) << "a named item starts flagged: its name changed";

    auto unnamed = this->list.Add("");
    ASSERT_TRUE(unnamed) << "the empty text is a key like any other";
    EXPECT_FALSE(TypeParam::flag(unnamed)) << "its name did not change";
    EXPECT_FALSE(this->list.Add("")) << "and it is taken now";
}

TYPED_TEST(KeyedListTest, AddOfAnExistingNameInAnyCaseGivesNoObjectAndChangesNothing)
{
    auto original = this->list.Add("COM1");
    // Both the lower-case and the exact duplicate are refused with a null pointer, and the first
    // item stays at position 1 as the same object.
    EXPECT_EQ(this->list.Add("com1"), nullptr);
    EXPECT_EQ(this->list.Add("COM1"), nullptr);
    EXPECT_EQ(this->list.Count(), 1);
    EXPECT_EQ(TypeParam::name(this->list.Item(1)), "COM1");
    EXPECT_EQ(this->list.Item(1), original);
}

TYPED_TEST(KeyedListTest, KeysMatchWithoutRegardToCase)
{
    auto com1 = this->list.Add("COM1");
    this->list.Add("OTHER");

    EXPECT_EQ(this->list.Item("Com1"), com1);
    EXPECT_TRUE(TypeParam::exists(this->list, "cOm1"));
    EXPECT_FALSE(TypeParam::exists(this->list, "COM2"));

    EXPECT_EQ(this->list.GetOrAdd("com1"), com1) << "GetOrAdd finds the existing item";
    EXPECT_EQ(this->list.Count(), 2);

    auto added = this->list.GetOrAdd("NEW");
    ASSERT_TRUE(added);
    // After COM1 and OTHER the new item lands at position 3, so GetOrAdd appends rather than
    // inserts.
    EXPECT_EQ(this->list.Item(3), added) << "GetOrAdd of a new name appends";
}

TYPED_TEST(KeyedListTest, ItemByPositionOrKeyGivesNoObjectWhenThereIsNone)
{
    auto a = this->list.Add("A");
    auto b = this->list.Add("B");
    EXPECT_EQ(this->list.Item(1), a);
    EXPECT_EQ(this->list.Item(2), b);
    // Positions are 1-based and checked on both sides: 0 and -1 fall below and 3 and 5 fall above
    // a two-item list, and each gives a null pointer instead of raising.
    for (int position : {0, -1, 3, 5})
        EXPECT_EQ(this->list.Item(position), nullptr) << "position " << position;
    EXPECT_EQ(this->list.Item("C"), nullptr);
    EXPECT_EQ(this->list.Item("1"), nullptr) << "a text is always a key, never a position";
}

TYPED_TEST(KeyedListTest, DeleteRemovesByPositionOrKey)
{
    this->list.Add("A");
    this->list.Add("B");
    this->list.Add("C");

    // Deleting position 2 of A, B, C removes B and closes the gap, after which the key "c" matches
    // C regardless of case.
    this->list.Delete(2);
    EXPECT_EQ(this->names(), (QStringList{"A", "C"}));

    this->list.Delete("c");
    EXPECT_EQ(this->names(), (QStringList{"A"}));
    EXPECT_FALSE(TypeParam::exists(this->list, "C"));
    EXPECT_TRUE(this->list.Add("C")) << "a deleted name is free again";
}

TYPED_TEST(KeyedListTest, DeleteOfAMissingPositionOrKeyRaisesAndKeepsTheList)
{
    this->list.Add("A");
    this->list.Add("B");

    // Runs one removal and requires a host::Error with NoSuchItemNumber, a non-empty description
    // and a source starting with ParamModel; a removal that returns normally counts as a failure.
    auto expectNoSuchItem = [&](const std::function<void()>& remove) {
        try {
            remove();
            ADD_FAILURE() << "no error raised";
        } catch (const host::Error& error) {
            EXPECT_EQ(error.number(), NoSuchItemNumber);
            EXPECT_FALSE(error.description().isEmpty());
            EXPECT_TRUE(error.source().startsWith("ParamModel"));
        }
    };
    expectNoSuchItem([&] { this->list.Delete(0); });
    expectNoSuchItem([&] { this->list.Delete(3); });
    expectNoSuchItem([&] { this->list.Delete("X"); });
    // None of the failed removals, by position or by key, touched the two items.
    EXPECT_EQ(this->names(), (QStringList{"A", "B"}));
}

TYPED_TEST(KeyedListTest, RenamingAnItemKeepsItsKey)
{
    auto item = this->list.Add("A");
    // The key is fixed when Add runs, so after the rename to Z the item is still found only as A.
    TypeParam::rename(item, "Z");

    EXPECT_EQ(this->list.Item("A"), item);
    EXPECT_EQ(this->list.Item("Z"), nullptr);
    EXPECT_FALSE(TypeParam::exists(this->list, "Z"));
    EXPECT_EQ(this->list.Add("a"), nullptr) << "the old key is still taken";
}

TYPED_TEST(KeyedListTest, ClearEmptiesTheList)
{
    // Clearing an already empty list is allowed and leaves Count at zero.
    this->list.Clear();
    EXPECT_EQ(this->list.Count(), 0);

    this->list.Add("A");
    this->list.Add("B");
    this->list.Clear();
    EXPECT_EQ(this->list.Count(), 0);
    EXPECT_EQ(this->list.Item(1), nullptr);
    EXPECT_TRUE(this->list.Add("A"));
}

TYPED_TEST(KeyedListTest, NewEnumGivesTheItemsInOrderAsTheyAreNow)
{
    auto a = this->list.Add("A");
    auto b = this->list.Add("B");
    // NewEnum returns a copy of the items as they are, so adding C afterwards leaves the snapshot
    // at two while a fresh call sees three.
    const auto snapshot = this->list.NewEnum();
    this->list.Add("C");

    ASSERT_EQ(snapshot.size(), 2u);
    EXPECT_EQ(snapshot[0], a);
    EXPECT_EQ(snapshot[1], b);
    EXPECT_EQ(this->list.NewEnum().size(), 3u);
}
