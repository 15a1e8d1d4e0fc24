// Built with the debug log compiled in, whatever the build says.
#ifndef ENABLE_LOG
#define ENABLE_LOG
#endif
#include "ads/logger.hpp"

#include <gtest/gtest.h>

#include "backends/headless/recording_log.hpp"

namespace cw {
namespace {

TEST(Logger, WithEnableLogTheMessagesReachThePlatformLog) {
  RecordingLog log;
  Logger::SetLog(&log);
  int evaluated = 0;
  CW_LOG("paid " + std::to_string(++evaluated));
  CW_LOG("closed", "DisplayAdsScript");
  Logger::SetLog(nullptr);
  ASSERT_EQ(log.Entries().size(), 2u);
  EXPECT_EQ(log.Entries()[0].message, "paid 1");
  EXPECT_EQ(log.Entries()[0].level, LogLevel::Info);
  EXPECT_EQ(log.Entries()[1].message, "DisplayAdsScript: closed");
  EXPECT_EQ(evaluated, 1);
  CW_LOG("nowhere");  // without a log it is dropped
}

}  // namespace

int LoggerCallsWithoutEnableLog(RecordingLog& log, int& evaluated);

TEST(Logger, WithoutEnableLogTheCallsVanishArgumentsIncluded) {
  RecordingLog log;
  int evaluated = 0;
  LoggerCallsWithoutEnableLog(log, evaluated);
  EXPECT_TRUE(log.Entries().empty());
  EXPECT_EQ(evaluated, 0);
}

}  // namespace cw
