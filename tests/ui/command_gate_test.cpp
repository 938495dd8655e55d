// Which command may start while which step is under way, as a matrix: one
// row per command, one column per step.
#include "ui/command_gate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fhr {
namespace {

// The columns, in the order of the rows' marks.
constexpr ModalStep kColumns[] = {
    ModalStep::kMessageCommand, ModalStep::kOwnCommand, ModalStep::kGetMailAsking, ModalStep::kDialog,
    ModalStep::kCloseWaiting,   ModalStep::kPass,       ModalStep::kErrorPending,
};
static_assert(std::size(kColumns) == kModalStepCount, "a column for every step");

struct Row {
  GatedCommand command;
  const char* name;
  // One mark per column: 'x' the step holds the command back, '.' it does not.
  const char* marks;
};

//                                                     msg own ask dlg cls pas err
const std::vector<Row> kMatrix = {
    {GatedCommand::kGetMail, "get mail",                  "..x..x."},
    {GatedCommand::kCancelPass, "cancel pass",            "..x...."},
    {GatedCommand::kCatchUp, "catch up",                  "..x..x."},
    {GatedCommand::kTimedCheck, "timed check",            "..xx.xx"},
    {GatedCommand::kDecrypt, "decrypt",                   "xx....."},
    {GatedCommand::kReply, "reply",                       "xx....."},
    {GatedCommand::kCompose, "compose",                   "......."},
    {GatedCommand::kDelete, "delete",                     "......."},
    {GatedCommand::kOpen, "open",                         "......."},
    {GatedCommand::kCopy, "copy",                         "......."},
    {GatedCommand::kFewerHeaders, "fewer headers",        "......."},
    {GatedCommand::kShowLog, "show log",                  "......."},
    {GatedCommand::kSaveDatabase, "save database",        "......."},
    {GatedCommand::kSecureMode, "secure mode",            "......."},
    {GatedCommand::kManager, "manager",                   "......."},
    {GatedCommand::kCloseMainWindow, "close main window", "x......"},
    {GatedCommand::kCloseMessageWindow, "close msg win",  ".x....."},
};

TEST(CommandGate, EveryCommandAgainstEveryStep) {
  ASSERT_EQ(kMatrix.size(), static_cast<std::size_t>(kGatedCommandCount)) << "a row for every command";
  for (const Row& row : kMatrix) {
    ASSERT_EQ(std::string(row.marks).size(), std::size(kColumns)) << row.name;
    EXPECT_TRUE(MayStart(row.command, {})) << row.name << " with nothing under way";
    ModalSteps blocking;
    for (std::size_t c = 0; c < std::size(kColumns); ++c) {
      const bool blocked = row.marks[c] == 'x';
      blocking.With(kColumns[c], blocked);
      EXPECT_EQ(MayStart(row.command, {kColumns[c]}), !blocked) << row.name << ", step column " << c;
      // A step that does not hold the command back never does so in company.
      if (!blocked) {
        ModalSteps others;
        for (std::size_t o = 0; o < std::size(kColumns); ++o) {
          if (row.marks[o] != 'x') others.With(kColumns[o]);
        }
        EXPECT_TRUE(MayStart(row.command, others)) << row.name << ", every step that does not block";
      }
    }
    if (row.marks != std::string(std::size(kColumns), '.')) {
      EXPECT_FALSE(MayStart(row.command, blocking)) << row.name << ", every blocking step";
    }
  }
}

}  // namespace
}  // namespace fhr
