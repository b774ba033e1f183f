/*
 * Pins the position of virtual operations in the tables of tqLog, its default manager and the
 * manager factory. Member pointers go through vtableSlot(), corrected by logSlot() for the log
 * classes, and are compared with fixed numbers. Adding, removing or reordering a virtual operation
 * shifts the ones behind it and fails here.
 */
#include <gtest/gtest.h>

#include "TQLogManager_default.h"
#include "VtableSlot.h"
#include "tqLog.h"
#include "tqLogException.h"
#include "tqLogManagerFactory.h"

namespace {

using ExceptionOp = void (tqLog::*)(const tqLogException&);
using TextOp = void (tqLog::*)(const char*);

// tqLog has no destructor in its table, so its first operation sits where
// vtableSlot() expects a destructor: its slots are one above what the helper
// reports.
template <class F>
long logSlot(F member) {
    // For the first operation the helper reports -1, which becomes slot 0.
    return vtableSlot(member) + 1;
}

// An operation with two overloads takes two slots, the exception form before the text form, and
// the casts select the overload. perf has one form, so it takes slot 4 alone and info starts at 5.
TEST(tqLogTest, OperationsKeepTheirSlots) {
    EXPECT_EQ(logSlot(static_cast<ExceptionOp>(&tqLog::fatal)), 0);
    EXPECT_EQ(logSlot(static_cast<TextOp>(&tqLog::fatal)), 1);
    EXPECT_EQ(logSlot(static_cast<ExceptionOp>(&tqLog::error)), 2);
    EXPECT_EQ(logSlot(static_cast<TextOp>(&tqLog::error)), 3);
    EXPECT_EQ(logSlot(&tqLog::perf), 4);
    EXPECT_EQ(logSlot(static_cast<ExceptionOp>(&tqLog::info)), 5);
    EXPECT_EQ(logSlot(static_cast<TextOp>(&tqLog::info)), 6);
    EXPECT_EQ(logSlot(static_cast<ExceptionOp>(&tqLog::trace_native_api)), 7);
    EXPECT_EQ(logSlot(static_cast<TextOp>(&tqLog::trace_native_api)), 8);
    EXPECT_EQ(logSlot(static_cast<ExceptionOp>(&tqLog::trace_entry_exit)), 9);
    EXPECT_EQ(logSlot(static_cast<TextOp>(&tqLog::trace_entry_exit)), 10);
    EXPECT_EQ(logSlot(static_cast<ExceptionOp>(&tqLog::trace)), 11);
    EXPECT_EQ(logSlot(static_cast<TextOp>(&tqLog::trace)), 12);
    EXPECT_EQ(logSlot(static_cast<ExceptionOp>(&tqLog::debug)), 13);
    EXPECT_EQ(logSlot(static_cast<TextOp>(&tqLog::debug)), 14);
    EXPECT_EQ(logSlot(&tqLog::isEnabled_logging), 15);
    EXPECT_EQ(logSlot(&tqLog::isEnabled_fatal), 16);
    EXPECT_EQ(logSlot(&tqLog::isEnabled_error), 17);
    EXPECT_EQ(logSlot(&tqLog::isEnabled_perf), 18);
    EXPECT_EQ(logSlot(&tqLog::isEnabled_info), 19);
    EXPECT_EQ(logSlot(&tqLog::isEnabled_trace_native_api), 20);
    EXPECT_EQ(logSlot(&tqLog::isEnabled_trace_entry_exit), 21);
    EXPECT_EQ(logSlot(&tqLog::isEnabled_trace), 22);
    EXPECT_EQ(logSlot(&tqLog::isEnabled_debug), 23);
    EXPECT_EQ(logSlot(&tqLog::forcedLog), 24);
    // The default manager adds no slot before them (no virtual destructor).
    EXPECT_EQ(logSlot(&TQLogManager_default::forcedLog), 24);
    // The manager's override must stay in the slot it inherits.
    EXPECT_EQ(logSlot(static_cast<void (TQLogManager_default::*)(const tqLogException&)>(
                  &TQLogManager_default::fatal)),
              0);
}

// The factory's slots are taken from the helper without the correction of logSlot().
TEST(tqLogTest, FactorySlots) {
    EXPECT_EQ(vtableSlot(static_cast<tqLog* (tqLogManagerFactory::*)(const char*)>(
                  &tqLogManagerFactory::makeLogManager)),
              1);
    EXPECT_EQ(vtableSlot(static_cast<tqLog* (tqLogManagerFactory::*)()>(&tqLogManagerFactory::makeLogManager)), 2);
}

}  // namespace
