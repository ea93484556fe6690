/*
 * Checks the model items one behaviour at a time: each text property starts empty and keeps its
 * own copy of what was set, each child collection is made on its first reading and can be replaced
 * or reset, collections belong to one item unless the same one is set on several, and a role's
 * description holds either a plain QVariant or a shared reference. The helpers take member
 * pointers, so one routine checks every property or collection of every item class, and
 * SCOPED_TRACE or the property name says which one failed.
 */
#include "cubemodel/CubeModel.h"

#include <gtest/gtest.h>

#include <vector>

using namespace cubemodel;

namespace {

// One text property of an item class: its setter and getter as member pointers, plus the name
// printed with a failing check.
template <class Item>
struct TextProperty {
    const char* name;
    void (Item::*set)(const QString&);
    QString (Item::*get)() const;
};

// Every text starts empty and gives back exactly what was stored in it, and no two share storage:
// all are set first, each to its own value, and only then read.
template <class Item>
void checkTexts(const std::vector<TextProperty<Item>>& properties)
{
    // A new item for each call, so properties checked for one class never carry values into the
    // next.
    const auto item = Item::create();
    for (const auto& p : properties)
        EXPECT_TRUE(((*item).*p.get)().isEmpty()) << p.name;

    // Each value starts with its property's name, so every property gets a different text; the
    // ampersand, apostrophe, accented letters and two trailing blanks would show up any escaping,
    // encoding change or trimming on the way in or out.
    const auto valueFor = [](const char* name) {
        return QStringLiteral("%1: R&D's \u00e9t\u00e9  ").arg(QString::fromLatin1(name));
    };
    // Every setter runs before any getter; if two properties shared storage, the later set would
    // overwrite the earlier and its getter would give back the wrong name.
    for (const auto& p : properties) {
        // A named local rather than a temporary, so that it can be changed after it has been
        // handed to the setter.
        QString value = valueFor(p.name);
        ((*item).*p.set)(value);
        value[0] = QLatin1Char('#'); // the item holds its own copy
    }
    // valueFor is called again here, building a fresh text, so the comparison does not depend on
    // the locals changed above.
    for (const auto& p : properties)
        EXPECT_EQ(((*item).*p.get)(), valueFor(p.name)) << p.name;
}

// One table per item class; the string in each entry is only the label shown when that property
// fails.
TEST(ItemTexts, StartEmptyAndKeepWhatIsStored)
{
    checkTexts<clsCube>({{"CubeDatabase", &clsCube::setCubeDatabase, &clsCube::CubeDatabase},
                         {"CubeResult", &clsCube::setCubeResult, &clsCube::CubeResult},
                         {"CubeLastTime", &clsCube::setCubeLastTime, &clsCube::CubeLastTime},
                         {"CubeDate", &clsCube::setCubeDate, &clsCube::CubeDate},
                         {"CubeSize", &clsCube::setCubeSize, &clsCube::CubeSize},
                         {"CubeName", &clsCube::setCubeName, &clsCube::CubeName}});
    checkTexts<clsCalcMember>({{"SolveOrd", &clsCalcMember::setSolveOrd, &clsCalcMember::SolveOrd},
                               {"MDX", &clsCalcMember::setMDX, &clsCalcMember::MDX},
                               {"CalcMemName", &clsCalcMember::setCalcMemName, &clsCalcMember::CalcMemName}});
    checkTexts<clsDimension>({{"DimDataBase", &clsDimension::setDimDataBase, &clsDimension::DimDataBase},
                              {"DimType", &clsDimension::setDimType, &clsDimension::DimType},
                              {"TimeDim", &clsDimension::setTimeDim, &clsDimension::TimeDim},
                              {"DimResult", &clsDimension::setDimResult, &clsDimension::DimResult},
                              {"DimLastTime", &clsDimension::setDimLastTime, &clsDimension::DimLastTime},
                              {"DimLastDate", &clsDimension::setDimLastDate, &clsDimension::DimLastDate},
                              {"DimName", &clsDimension::setDimName, &clsDimension::DimName}});
    checkTexts<clsLevel>({{"LevelElements", &clsLevel::setLevelElements, &clsLevel::LevelElements},
                          {"LevelAggr", &clsLevel::setLevelAggr, &clsLevel::LevelAggr},
                          {"LevelVis", &clsLevel::setLevelVis, &clsLevel::LevelVis},
                          {"LevelName", &clsLevel::setLevelName, &clsLevel::LevelName},
                          {"MemberName", &clsLevel::setMemberName, &clsLevel::MemberName},
                          {"MemberKey", &clsLevel::setMemberKey, &clsLevel::MemberKey},
                          {"LevelType", &clsLevel::setLevelType, &clsLevel::LevelType}});
    checkTexts<clsMeasure>({{"MeasureFunction", &clsMeasure::setMeasureFunction, &clsMeasure::MeasureFunction},
                            {"DataLink", &clsMeasure::setDataLink, &clsMeasure::DataLink},
                            {"MeasureFormat", &clsMeasure::setMeasureFormat, &clsMeasure::MeasureFormat},
                            {"Internal", &clsMeasure::setInternal, &clsMeasure::Internal},
                            {"MeasureName", &clsMeasure::setMeasureName, &clsMeasure::MeasureName}});
    checkTexts<clsPartition>({{"DataSSource", &clsPartition::setDataSSource, &clsPartition::DataSSource},
                              {"DataSDriver", &clsPartition::setDataSDriver, &clsPartition::DataSDriver},
                              {"DataSName", &clsPartition::setDataSName, &clsPartition::DataSName},
                              {"AggrNr", &clsPartition::setAggrNr, &clsPartition::AggrNr},
                              {"StoreType", &clsPartition::setStoreType, &clsPartition::StoreType},
                              {"PartName", &clsPartition::setPartName, &clsPartition::PartName}});
    checkTexts<clsRole>({{"RoleDatabase", &clsRole::setRoleDatabase, &clsRole::RoleDatabase},
                         {"RoleName", &clsRole::setRoleName, &clsRole::RoleName}});
    checkTexts<clsMemberProperty>(
        {{"SourceColumn", &clsMemberProperty::setSourceColumn, &clsMemberProperty::SourceColumn},
         {"PropName", &clsMemberProperty::setPropName, &clsMemberProperty::PropName}});
    checkTexts<clsUser>({{"UserDomain", &clsUser::setUserDomain, &clsUser::UserDomain},
                         {"UserName", &clsUser::setUserName, &clsUser::UserName}});
}

// A child collection comes into being on its first reading and stays; a collection set by reference
// is the one read back; after setting none, the next reading makes a fresh, empty one.
template <class Item, class Child, class Member>
void checkChild(const char* name, std::shared_ptr<Child> (Item::*get)() const,
                void (Item::*set)(std::shared_ptr<Child>), const std::shared_ptr<Member>& sample)
{
    // One test makes many checkChild calls, so every failure in this call is tagged with the
    // collection's name.
    SCOPED_TRACE(name);
    const auto item = Item::create();

    // Nothing has been set yet, so this first reading is what must create the collection; the
    // ASSERT stops the call before a null collection is used.
    const auto first = ((*item).*get)();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Count(), 0);
    first->Add(sample);
    // The second reading must give back the same object, holding the sample added through the
    // first, which shows the getter keeps what it made.
    const auto again = ((*item).*get)();
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->Count(), 1);

    // The setter keeps the very collection it is handed: the next reading compares equal to that
    // pointer.
    const auto given = Child::create();
    ((*item).*set)(given);
    EXPECT_EQ(((*item).*get)(), given);

    ((*item).*set)(nullptr);
    // After null is set, the next reading builds a new empty collection, different from both the
    // first and the given one.
    const auto fresh = ((*item).*get)();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, first);
    EXPECT_NE(fresh, given);
    EXPECT_EQ(fresh->Count(), 0);
    // The fresh collection is kept too, so a second reading after the reset does not build yet
    // another.
    EXPECT_EQ(((*item).*get)(), fresh);
}

TEST(ItemChildren, AreMadeOnFirstReadingAndCanBeReplaced)
{
    checkChild("clsCube.Roles", &clsCube::Roles, &clsCube::setRoles, clsRole::create());
    checkChild("clsCube.CalcMembers", &clsCube::CalcMembers, &clsCube::setCalcMembers, clsCalcMember::create());
    checkChild("clsCube.Measures", &clsCube::Measures, &clsCube::setMeasures, clsMeasure::create());
    checkChild("clsCube.Dimensions", &clsCube::Dimensions, &clsCube::setDimensions, clsDimension::create());
    checkChild("clsCube.Partitions", &clsCube::Partitions, &clsCube::setPartitions, clsPartition::create());
    checkChild("clsDimension.CubesInDimensions", &clsDimension::CubesInDimensions,
               &clsDimension::setCubesInDimensions, clsCube::create());
    checkChild("clsDimension.Levels", &clsDimension::Levels, &clsDimension::setLevels, clsLevel::create());
    checkChild("clsLevel.MemberProperties", &clsLevel::MemberProperties, &clsLevel::setMemberProperties,
               clsMemberProperty::create());
    checkChild("clsRole.Users", &clsRole::Users, &clsRole::setUsers, clsUser::create());
    checkChild("clsRole.CubesInRole", &clsRole::CubesInRole, &clsRole::setCubesInRole, clsCube::create());
}

// The collections are made per item, not shared through the class.
TEST(ItemChildren, EachItemHasItsOwnCollections)
{
    const auto a = clsCube::create();
    const auto b = clsCube::create();
    a->Measures()->Add(clsMeasure::create());
    // Reading b's Measures here creates b's collection, which must be a different object from a's.
    EXPECT_NE(a->Measures(), b->Measures());
    EXPECT_EQ(b->Measures()->Count(), 0);
}

TEST(ItemChildren, ACollectionSetOnTwoItemsIsShared)
{
    // One collection set on two dimensions: an item stores the pointer it is given, so an addition
    // through one dimension shows through the other.
    const auto shared = Levels::create();
    const auto time = clsDimension::create();
    const auto period = clsDimension::create();
    time->setLevels(shared);
    period->setLevels(shared);
    time->Levels()->Add(clsLevel::create());
    EXPECT_EQ(period->Levels()->Count(), 1);
}

// AnyValue holds either a QVariant or a shared_ptr<void>; a new role holds an invalid QVariant,
// not a null reference.
TEST(RoleDescription, IsEmptyAtFirst)
{
    const auto role = clsRole::create();
    const AnyValue value = role->RoleDescription();
    ASSERT_TRUE(std::holds_alternative<QVariant>(value));
    EXPECT_FALSE(std::get<QVariant>(value).isValid());
}

// A text comes back as a QVariant of that string, and a later QVariant(42) replaces it.
TEST(RoleDescription, GivesBackATextOrAValueAsStored)
{
    const auto role = clsRole::create();
    role->setRoleDescription(QStringLiteral("Readers of the sales cubes"));
    AnyValue value = role->RoleDescription();
    ASSERT_TRUE(std::holds_alternative<QVariant>(value));
    EXPECT_EQ(std::get<QVariant>(value), QVariant(QStringLiteral("Readers of the sales cubes")));

    role->setRoleDescription(QVariant(42));
    value = role->RoleDescription();
    ASSERT_TRUE(std::holds_alternative<QVariant>(value));
    EXPECT_EQ(std::get<QVariant>(value), QVariant(42));
}

// The test drops its own hold on the user after storing it, so from then on the role is its only
// owner.
TEST(RoleDescription, GivesBackTheSameObjectAndKeepsItAlive)
{
    const auto role = clsRole::create();
    auto object = clsUser::create();
    const std::weak_ptr<clsUser> watch = object;
    role->setRoleDescriptionRef(object);
    object.reset();

    {
        // The value read is a copy holding its own reference; it goes at the end of the block, so
        // the check after the block shows that the role alone keeps the object alive.
        const AnyValue value = role->RoleDescription();
        ASSERT_TRUE(std::holds_alternative<std::shared_ptr<void>>(value));
        EXPECT_EQ(std::get<std::shared_ptr<void>>(value), watch.lock());
    }
    EXPECT_FALSE(watch.expired());

    // A plain value stored afterwards replaces the reference and lets the object go.
    role->setRoleDescription(QStringLiteral("plain"));
    // Storing a plain value drops the role's reference, and with it the last owner of the user.
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(std::get<QVariant>(role->RoleDescription()), QVariant(QStringLiteral("plain")));

    // An empty reference is still a reference, not a value.
    role->setRoleDescriptionRef(nullptr);
    // A null reference stays in the shared_ptr<void> alternative; it does not fall back to an
    // empty QVariant.
    const AnyValue none = role->RoleDescription();
    ASSERT_TRUE(std::holds_alternative<std::shared_ptr<void>>(none));
    EXPECT_EQ(std::get<std::shared_ptr<void>>(none), nullptr);
}

} // namespace
