#include "ScriptedMessageBoxes.h"
#include "host/MessageBox.h"

#include <gtest/gtest.h>

using namespace host;

TEST(MessageBoxTest, DefaultAnswerFollowsButtonsAndDefault)
{
    struct Case {
        int style;
        int answer;
    } cases[] = {
        {mb::OkOnly, mb::Ok},
        {mb::OkOnly | mb::Critical, mb::Ok},
        {mb::OkCancel, mb::Ok},
        {mb::OkCancel | mb::DefaultButton2, mb::Cancel},
        {mb::YesNo | mb::Question, mb::Yes},
        {mb::YesNo | mb::Question | mb::DefaultButton2, mb::No},
        {mb::YesNoCancel | mb::Exclamation, mb::Yes},
        {mb::YesNoCancel | mb::DefaultButton2, mb::No},
    };
    for (const Case& c : cases)
        EXPECT_EQ(defaultAnswer(c.style), c.answer) << "style " << c.style;
}

TEST(MessageBoxTest, ScriptAnswersInOrderAndTitleDefaultsToProgram)
{
    setProgramTitle("Test Program");
    {
        testsupport::ScriptedMessageBoxes boxes;
        boxes.expect("First?", mb::No).expectContaining("second", mb::Cancel);
        EXPECT_EQ(msgBox("First?", mb::YesNo), mb::No);
        EXPECT_EQ(msgBox("The second one", mb::YesNoCancel, "Own Title"), mb::Cancel);
        ASSERT_EQ(boxes.shown().size(), 2);
        EXPECT_EQ(boxes.shown()[0].title, "Test Program");
        EXPECT_EQ(boxes.shown()[0].style, mb::YesNo);
        EXPECT_EQ(boxes.shown()[1].title, "Own Title");
    }
    setProgramTitle({});
}
