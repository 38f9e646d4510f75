#pragma once
namespace app {
int runCli(int argc, char** argv);
}
