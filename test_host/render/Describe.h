// What the host learns from the plug-in when it loads and sets it up.
#pragma once

#include "corvane_test_host/TestHost.h"

#include <ostream>
#include <string>
#include <vector>

namespace corvane_render {

struct Description {
    PF_Err announce_err = 0;
    corvane_test::Announcement announcement;
    PF_Err about_err = 0;
    std::string about;
    PF_Err setup_err = 0;
    A_u_long version = 0;
    PF_OutFlags out_flags = 0;
    PF_OutFlags2 out_flags2 = 0;
    PF_Err params_err = 0;
    A_long num_params = 0;
    std::vector<corvane_test::ParamDefinition> params;
    PF_Err setdown_err = 0;
};

// Announces, sends GLOBAL_SETUP, ABOUT, PARAMS_SETUP and GLOBAL_SETDOWN.
Description Describe(corvane_test::TestHost &host);

void PrintText(const Description &d, std::ostream &out);
void PrintJson(const Description &d, std::ostream &out);

} // namespace corvane_render
