/*
 * Checks the collections against the rules their headers state. A typed suite runs the same
 * append, Add-result and Remove checks over all eleven collection classes, with ItemOf supplying
 * each one's item class. A parameterised suite feeds one three-level Levels list a range of index
 * values and checks the position found or the host::Error raised. Items are compared by pointer,
 * so each check is about which shared object sits where.
 */
#include "cubemodel/CubeModel.h"

#include "host/Error.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

using namespace cubemodel;

namespace {

// Every collection with the item class it holds, so that the same behaviour is checked for each.
template <class C>
struct ItemOf;
// The three cube collections all map to clsCube; they are still distinct types, so each needs its
// own entry.
template <> struct ItemOf<Cubes> { using type = clsCube; };
template <> struct ItemOf<Dimensions> { using type = clsDimension; };
template <> struct ItemOf<Levels> { using type = clsLevel; };
template <> struct ItemOf<Measures> { using type = clsMeasure; };
template <> struct ItemOf<Partitions> { using type = clsPartition; };
template <> struct ItemOf<CalcMembers> { using type = clsCalcMember; };
template <> struct ItemOf<Roles> { using type = clsRole; };
template <> struct ItemOf<MemberProperties> { using type = clsMemberProperty; };
template <> struct ItemOf<CubesInDimensions> { using type = clsCube; };
template <> struct ItemOf<Users> { using type = clsUser; };
template <> struct ItemOf<CubesInRole> { using type = clsCube; };

// Copies the items out through range-for, which exercises begin() and end() and gives a vector
// EXPECT_EQ can compare whole.
template <class C>
std::vector<typename C::ItemPtr> enumerate(const C& collection)
{
    std::vector<typename C::ItemPtr> seen;
    for (const auto& item : collection)
        seen.push_back(item);
    return seen;
}

template <class C>
class EveryCollection : public ::testing::Test {};

using AllCollections = ::testing::Types<Cubes, Dimensions, Levels, Measures, Partitions, CalcMembers, Roles,
                                        MemberProperties, CubesInDimensions, Users, CubesInRole>;
TYPED_TEST_SUITE(EveryCollection, AllCollections);

TYPED_TEST(EveryCollection, AppendsWhateverItIsGivenInOrder)
{
    using Item = typename ItemOf<TypeParam>::type;
    const auto collection = TypeParam::create();
    const auto first = Item::create();
    const auto second = Item::create();

    EXPECT_EQ(collection->Count(), 0);
    EXPECT_TRUE(enumerate(*collection).empty());

    collection->Add(first);
    // Duplicates and empty pointers are appended without any test, so four Adds give a Count of 4
    // and positions 1 to 4 in call order.
    collection->Add(first);    // the same item again
    collection->Add(nullptr);  // and no item at all
    collection->Add(second);

    EXPECT_EQ(collection->Count(), 4);
    const std::vector<std::shared_ptr<Item>> expected{first, first, nullptr, second};
    EXPECT_EQ(enumerate(*collection), expected);
    EXPECT_EQ(collection->Item(1), first);
    EXPECT_EQ(collection->Item(2), first);
    EXPECT_EQ(collection->Item(3), nullptr);
    EXPECT_EQ(collection->Item(4), second);
}

TYPED_TEST(EveryCollection, AddGivesAnEmptyValueExceptRolesWhichGivesNothing)
{
    using Item = typename ItemOf<TypeParam>::type;
    const auto collection = TypeParam::create();
    using Result = decltype(collection->Add(Item::create()));
    // Roles is declared with AddGivesValue false, so its Add returns void; the static_assert fails
    // compilation if that ever differs from this expectation for any collection.
    constexpr bool givesNothing = std::is_same_v<TypeParam, Roles>;
    static_assert(std::is_void_v<Result> == givesNothing);

    if constexpr (!givesNothing) {
        const QVariant result = collection->Add(Item::create());
        EXPECT_FALSE(result.isValid());
        EXPECT_FALSE(collection->Add(nullptr).isValid());
    }
}

TYPED_TEST(EveryCollection, RemoveTakesOutOnePositionAndTheRestCloseUp)
{
    using Item = typename ItemOf<TypeParam>::type;
    const auto collection = TypeParam::create();
    const auto a = Item::create();
    const auto b = Item::create();
    const auto c = Item::create();
    collection->Add(a);
    collection->Add(b);
    collection->Add(c);

    // Positions close up after each removal: from a, b, c, removing 2 leaves a, c; removing 2
    // again takes c and 1 takes a, so a further Remove(1) on the empty list throws.
    collection->Remove(2);
    EXPECT_EQ(enumerate(*collection), (std::vector<std::shared_ptr<Item>>{a, c}));
    collection->Remove(2);
    collection->Remove(1);
    EXPECT_EQ(collection->Count(), 0);
    EXPECT_THROW(collection->Remove(1), host::Error);
}

// Positions are 1-based and only numbers find anything; a text, even the text of a number, is taken
// as a key, and items have none.
struct IndexCase {
    const char* what;
    QVariant index;
    int expectedPosition; // 0: the index fails
};

// Lets googletest print a case by its description instead of its raw bytes in failure messages.
void PrintTo(const IndexCase& c, std::ostream* os) { *os << c.what; }

class ItemIndex : public ::testing::TestWithParam<IndexCase> {};

TEST_P(ItemIndex, FindsAPositionOrFailsWithTheInvalidArgumentError)
{
    const auto levels = Levels::create();
    std::vector<std::shared_ptr<clsLevel>> added;
    for (const char* name : {"Year", "Quarter", "Month"}) {
        auto level = clsLevel::create();
        level->setLevelName(QString::fromLatin1(name));
        levels->Add(level);
        added.push_back(level);
    }

    const IndexCase& c = GetParam();
    // A good index is also removed through, and the three-item list drops to two.
    if (c.expectedPosition > 0) {
        EXPECT_EQ(levels->Item(c.index), added[c.expectedPosition - 1]);
        levels->Remove(c.index);
        EXPECT_EQ(levels->Count(), 2);
        return;
    }
    // Item and then Remove are each tried; reaching ADD_FAILURE means the call returned instead of
    // throwing, and the catch checks all three parts of the error.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            if (attempt == 0)
                levels->Item(c.index);
            else
                levels->Remove(c.index);
            ADD_FAILURE() << "no error for " << c.what;
        } catch (const host::Error& e) {
            EXPECT_EQ(e.number(), InvalidArgumentNumber);
            EXPECT_EQ(e.description(), QStringLiteral("Invalid procedure call or argument"));
            EXPECT_EQ(e.source(), QStringLiteral("CubeModel"));
        }
    }
    // A failed Remove leaves the list as it was.
    EXPECT_EQ(enumerate(*levels), added);
}

// Traced through wholeNumber: 2.5 rounds to even 2, 0.6 to 1 and 2.7f to 3, while 0.4 rounds to 0
// and fails the lower bound. The largest qulonglong exceeds the long long range, 1e300 passes
// 9.0e18 and NaN is not finite. Texts, the empty value and a bool fall to the default case.
INSTANTIATE_TEST_SUITE_P(
    Positions, ItemIndex,
    ::testing::Values(IndexCase{"int 1", QVariant(1), 1}, IndexCase{"int 3", QVariant(3), 3},
                      IndexCase{"long long 2", QVariant(qlonglong(2)), 2},
                      IndexCase{"unsigned 3", QVariant(3u), 3}, IndexCase{"short 1", QVariant::fromValue<short>(1), 1},
                      IndexCase{"double 2.0", QVariant(2.0), 2},
                      IndexCase{"double 2.5 rounds to even", QVariant(2.5), 2},
                      IndexCase{"double 0.6 rounds up", QVariant(0.6), 1},
                      IndexCase{"float 2.7", QVariant(2.7f), 3},
                      IndexCase{"zero", QVariant(0), 0}, IndexCase{"one past the end", QVariant(4), 0},
                      IndexCase{"negative", QVariant(-1), 0}, IndexCase{"double 0.4", QVariant(0.4), 0},
                      IndexCase{"huge unsigned", QVariant(std::numeric_limits<qulonglong>::max()), 0},
                      IndexCase{"huge double", QVariant(1e300), 0},
                      IndexCase{"not a number", QVariant(std::nan("")), 0},
                      IndexCase{"item's name", QVariant(QStringLiteral("Year")), 0},
                      IndexCase{"text of a number", QVariant(QStringLiteral("1")), 0},
                      IndexCase{"empty value", QVariant(), 0}, IndexCase{"boolean", QVariant(true), 0}),
    [](const ::testing::TestParamInfo<IndexCase>& info) {
        // Test names may hold only letters, digits and underscores, so every other character
        // becomes an underscore, e.g. "int 1" becomes int_1.
        std::string name;
        for (const char* p = info.param.what; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

TEST(Collection, AnEmptyCollectionHoldsNoPosition)
{
    const auto users = Users::create();
    // With a count of 0 every position is out of range, so even 1 raises the error.
    EXPECT_THROW(users->Item(1), host::Error);
    EXPECT_THROW(users->Remove(1), host::Error);
}

} // namespace
