// velmora-pos: the process entry; everything happens in quillmark_lib::run.
#include "lib/dispatch.hpp"
#include "lib/run.hpp"

int main(int argc, char** argv) {
    quillmark_lib::run(quillmark_lib::setup_app, quillmark_lib::dispatch_command, argc, argv);
}
