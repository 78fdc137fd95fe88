// PARAMS_SETUP: adds the effect's parameters after the host's input layer.
#pragma once

#include "AE_Host.h"

PF_Err ParamsSetup(PF_InData *in_data, PF_OutData *out_data, PF_ParamDef *params[],
                   PF_LayerDef *output);
