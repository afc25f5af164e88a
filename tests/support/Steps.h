#ifndef Z7_TESTS_SUPPORT_STEPS_H
#define Z7_TESTS_SUPPORT_STEPS_H

// Steps of a case whose result must be checked (a table registered, a field
// written, a layout parsed). A step that fails stops the case there, with
// the step's text as the reason, so that no case runs on other data than it
// means to. In a function returning void (a test body, SetUp, a void
// helper) the step is GoogleTest's own fatal assertion:
//
//     ASSERT_TRUE(fileKesh->setReprToFile("tovar", 0, "cena", "10.00"));
//     ASSERT_GE(fileKesh->setFileAttr("tovar", dsr), 0);   // an index
//     ASSERT_EQ(fileKesh->creFileDflt("tovar"), 0);        // 0: done
//
// ASSERT_* returns from the function it is in, which a constructor, a
// destructor or a helper returning a value cannot do. There:
//
//     Z7_STEP(fileKesh->setFileAttr("tovar", dsr) >= 0);
//         records the same fatal failure and goes on: a fixture whose
//         constructor records one is not run (GoogleTest skips the body),
//         and a helper object built in the body fails the case at its
//         step; "<< why" adds to the reason.
//     Z7_STEP_OR(dsr.xmlFileParser(&file) == 0, nullptr);
//         records it and returns the given value from the helper.
//
// A result the case does not care about is dropped explicitly, with its
// reason on the line: static_cast<void>(call()); // why it does not matter

#include <gtest/gtest.h>

#define Z7_STEP_FAILED_(cond) \
    GTEST_MESSAGE_AT_(__FILE__, __LINE__, "Failed step: " #cond, ::testing::TestPartResult::kFatalFailure)

#define Z7_STEP(cond) \
    GTEST_AMBIGUOUS_ELSE_BLOCKER_ \
    if (cond) \
        ; \
    else \
        Z7_STEP_FAILED_(cond)

#define Z7_STEP_OR(cond, value) \
    GTEST_AMBIGUOUS_ELSE_BLOCKER_ \
    if (cond) \
        ; \
    else \
        return Z7_STEP_FAILED_(cond), value

#endif
