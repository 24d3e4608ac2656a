// Loads the plug-in and calls each of its functions twice, printing what
// each call raises; then how often Python was asked to start, whether it
// runs, whether an error is left pending and how many references are held.
// missing_sympy.cpp runs it under a stub SymPy.
#include <cstdio>
#include <stdexcept>

#include "zoxPython_host.hpp"
#include "zox_loader.hpp"

int main()
{
    try {
        zox::plugin plugin(SYMBOLIC_PLUGIN);
        for (int round = 0; round < 2; ++round)
            for (const zox::plugin_function_entry& e : plugin.functions()) {
                zenvol::Ins in;
                zenvol::Outs out{std::make_shared<zenvol::zo_obj>()};
                std::string what = "no error";
                try {
                    plugin.call(e.name, in, out);
                } catch (const std::invalid_argument& error) {
                    what = error.what();
                }
                std::printf("%s: %s%s\n", e.name, what.c_str(),
                            zox::python::error_pending() ? " (Python error pending)" : "");
            }
    } catch (const std::exception& e) {
        std::printf("failed: %s\n", e.what());
        return 1;
    }
    std::printf("InitializePyRoot calls: %lld\n", static_cast<long long>(zox::python::initialize_calls()));
    std::printf("Python started: %d\n", zox::python::started() ? 1 : 0);
    std::printf("references held: %lld\n", static_cast<long long>(zox::python::counts().held()));
    return 0;
}
