/*
 * Checks IsValidClusterName and ClusterNameError against a table of names. Also checks that
 * upper-case letters outside A to Z are refused, as are a non-breaking space and a newline.
 */
#include "parammodel/ClusterName.h"

#include <gtest/gtest.h>

using namespace parammodel;

namespace {

// error is the exact text ClusterNameError must return, and it is empty for the valid names.
struct NameCase {
    const char* name;
    bool valid;
    const char* error;
};

// Boundary cases: 28 characters pass and 29 fail. Only the exact upper-case GENERIC is reserved,
// so Generic fails on the character rule and GENERIC_2 passes.
const NameCase nameCases[] = {
    {"A", true, ""},
    {"CLUSTER_1", true, ""},
    {"_9", true, ""},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZ01", true, ""}, // 28 characters
    {"", false, "The cluster name must not be empty."},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZ012", false, "The maximum length is 28 characters"},
    {"abc", false, "A cluster name may hold only upper-case letters, digits and underscores."},
    {"A-B", false, "A cluster name may hold only upper-case letters, digits and underscores."},
    {"A B", false, "A cluster name may hold only upper-case letters, digits and underscores."},
    {"X\"; DROP", false, "A cluster name may hold only upper-case letters, digits and underscores."},
    {"O'NEIL", false, "A cluster name may hold only upper-case letters, digits and underscores."},
    {"GENERIC", false, "The name GENERIC is reserved for the global parameters."},
    {"Generic", false, "A cluster name may hold only upper-case letters, digits and underscores."},
    {"GENERIC_2", true, ""},
};

} // namespace

TEST(ClusterNameTest, AcceptsOnlyTheRule)
{
    for (const auto& c : nameCases) {
        const QString name = QString::fromUtf8(c.name);
        // The raw name is streamed into the message, so a failing row can be told apart from the
        // others.
        EXPECT_EQ(IsValidClusterName(name), c.valid) << c.name;
        EXPECT_EQ(ClusterNameError(name), QString::fromUtf8(c.error)) << c.name;
    }
}

TEST(ClusterNameTest, RefusesLettersOutsideAToZ)
{
    // Upper-case letters of other alphabets are upper case, but not part of an identifier the
    // server script can carry.
    for (const QString& name : {QStringLiteral("ÄPFEL"), QStringLiteral("ΣIGMA"), QStringLiteral("A\u00A0B"),
                               QStringLiteral("A\nB")})
        EXPECT_FALSE(IsValidClusterName(name)) << name.toStdString();
}
