// Test support: every command routine of the program, for tests that run
// them one at a time on a string session.
#pragma once

#include "app/command_table.hpp"
#include "app/commands/coefficients.hpp"
#include "app/commands/help_status.hpp"
#include "app/commands/oxygen.hpp"
#include "app/commands/parameters.hpp"
#include "app/commands/plots.hpp"
#include "app/commands/procedures.hpp"
#include "app/commands/profile.hpp"
#include "app/commands/program.hpp"
#include "app/commands/prognosis.hpp"
#include "app/commands/risk.hpp"
#include "app/commands/saturation.hpp"
#include "app/commands/state_file.hpp"
#include "app/commands/tables.hpp"
#include "app/commands/vpmb.hpp"
#include "state/queries.hpp"
#include "support/string_session.hpp"
