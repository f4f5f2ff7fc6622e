#pragma once
#include <gtest/gtest.h>

#include <string>

#include "testserver.h"

// Names a test instantiated for one transport after it: "Ftp" or "Http".
inline std::string TransportName(const ::testing::TestParamInfo<testkit::TestServer::Kind>& info) {
  return info.param == testkit::TestServer::Ftp ? "Ftp" : "Http";
}
