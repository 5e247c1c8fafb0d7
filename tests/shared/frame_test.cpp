/*
 * Checks how Frame runs a procedure's body between trace reports and keeps its errors from the
 * caller. The fixture puts a RecordingTrace in the module's shared state, where Frame finds it,
 * and each report becomes one string in its log. The tests pass a body, often one that throws,
 * then compare the returned value and the logged order of enter, error and exit. The first
 * argument of Frame switches the enter and exit reports; errors are reported either way.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "shared/bstatic.h"
#include "shared/cdebug.h"
#include "shared/error.h"
#include "shared/frame.h"
#include "shared/modstate.h"

using namespace tav;

namespace {

// A trace object that remembers the reports it gets.
class RecordingTrace : public cdebug {
 public:
  // The three report methods below replace the base versions without calling them, so reports end
  // up only in the log.
  RecordingTrace() : cdebug(std::string()) {}
  void TraceEnter(std::string_view cls, std::string_view proc,
                  std::initializer_list<trace_value> values) override {
    std::string s = "enter " + std::string(cls) + "." + std::string(proc);
    // rendered() brings its own brackets: "a1" and 3 add "[a1][3]".
    for (const auto& v : values) s += v.rendered();
    log.push_back(s);
  }
  void TraceExit(std::string_view cls, std::string_view proc,
                 std::initializer_list<trace_value> values) override {
    std::string s = "exit " + std::string(cls) + "." + std::string(proc);
    for (const auto& v : values) s += v.rendered();
    log.push_back(s);
  }
  void TraceError(std::string_view cls, std::string_view proc, int32_t number, int32_t error_number,
                  std::string_view description) override {
    log.push_back("error " + std::string(cls) + "." + std::string(proc) + " " +
                  std::to_string(number) + " " + std::to_string(error_number) + " " +
                  std::string(description));
  }
  std::vector<std::string> log;
};

// Swaps the module's trace object for a recorder during each test and restores the former one
// afterwards. The fixture holds its own pointer to the recorder, so the log stays readable even if
// a test resets the module's pointer.
class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = current_module().TraceObject;
    current_module().TraceObject = trace_;
  }
  void TearDown() override { current_module().TraceObject = saved_; }
  std::shared_ptr<RecordingTrace> trace_ = std::make_shared<RecordingTrace>();
  std::shared_ptr<cdebug> saved_;
};

TEST_F(FrameTest, ReturnsTheResultSetSoFarAndReportsTheError) {
  bool after_error_ran = false;
  // The body works on a reference to the result, which starts at -1. It has become 7 when the
  // error leaves the body, so 7 is both returned and shown in the exit report.
  int32_t r = Frame(true, "cboard", "Get_Count", {"a1", 3}, int32_t{-1}, [&](int32_t& result) {
    result = 7;
    throw Error(errSubscript, "Subscript out of range");
    after_error_ran = true;
  });
  EXPECT_EQ(r, 7);
  EXPECT_FALSE(after_error_ran);
  EXPECT_EQ(trace_->log,
            (std::vector<std::string>{"enter cboard.Get_Count[a1][3]",
                                      "error cboard.Get_Count 0 9 Subscript out of range",
                                      "exit cboard.Get_Count[7]"}));
}

TEST_F(FrameTest, AFunctionFailingBeforeItsResultReturnsTheStartValue) {
  std::string s = Frame(false, "c", "p", {}, std::string(), [&](std::string& result) {
    // SquareName throws before the assignment happens, so the result is still the empty start
    // value.
    result = BGenUtil::SquareName(500, 1);  // a helper without a frame lets its error pass
  });
  EXPECT_EQ(s, "");
  // Untraced: only the error entry is called.
  ASSERT_EQ(trace_->log.size(), 1u);
  // rfind with position 0 tests for a prefix; the description after the error number 5 is left
  // open.
  EXPECT_EQ(trace_->log[0].rfind("error c.p 0 5 ", 0), 0u) << trace_->log[0];
}

TEST_F(FrameTest, OtherExceptionsGetNumbersToo) {
  Frame(false, "c", "alloc", {}, [] { throw std::bad_alloc(); });
  // vector::at throws std::out_of_range, reported as 9, the number of the subscript error. Its
  // text comes from the standard library and varies, so only the start is compared.
  Frame(false, "c", "range", {}, [] { std::vector<int>().at(3); });
  ASSERT_EQ(trace_->log.size(), 2u);
  EXPECT_EQ(trace_->log[0], "error c.alloc 0 7 Out of memory");
  EXPECT_EQ(trace_->log[1].rfind("error c.range 0 9 ", 0), 0u);
}

TEST_F(FrameTest, DevelopmentModeDoesNotHalt) {
  current_module().DevelopmentMode = true;
  bool r = Frame(true, "c", "p", {}, false, [](bool& result) {
    result = true;
    throw Error(errInvalidCall, "x");
  });
  // The flag is shared module state that the fixture does not restore, so it is cleared here for
  // the tests that follow.
  current_module().DevelopmentMode = false;
  EXPECT_TRUE(r);
  EXPECT_EQ(trace_->log.back(), "exit c.p[True]");
}

TEST_F(FrameTest, NoTraceObjectIsNoProblem) {
  current_module().TraceObject.reset();
  // With no trace object, enter, error and exit all have to be skipped, yet the error is still
  // caught and the start value 5 returned.
  EXPECT_EQ(Frame(true, "c", "p", {}, 5, [](int& r) { throw Error(1, "x"); }), 5);
}

TEST_F(FrameTest, ProceduresWithoutResultReportAPlainExit) {
  int steps = 0;
  Frame(true, "cboard", "ClearBoard", {}, [&] { ++steps; });
  EXPECT_EQ(steps, 1);
  // A body without a result leaves no value to show, so the exit line has no brackets.
  EXPECT_EQ(trace_->log,
            (std::vector<std::string>{"enter cboard.ClearBoard", "exit cboard.ClearBoard"}));
}

}  // namespace
