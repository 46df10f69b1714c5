/*
 * Runs the configuration tool and returns its result as exit code.
 */
#include "tools/config/ConfigTool.h"

int main() {
    return zerithcfg::RunConfigTool();
}
