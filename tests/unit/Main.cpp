/*
 * Runs the unit tests through RunTestsWithApp with one global CTestApp.
 */
#include "tests/support/TestApp.h"

CTestApp theTestApp;

int main(int argc, char** argv)
{
    return RunTestsWithApp(theTestApp, argc, argv);
}
