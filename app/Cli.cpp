#include "app/Cli.h"
namespace app {
int runCli(int, char**) { return 0; }
}
