// A test host with the built plug-in loaded.
#pragma once

#include "corvane_test_host/TestHost.h"

#include <gtest/gtest.h>

class PluginTest : public ::testing::Test {
protected:
    corvane_test::TestHost host{CORVANE_PLUGIN_PATH};
};
