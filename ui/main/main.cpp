/*
 * Program entry; returns whatever CTarvek5::Run returns.
 */
#include "ui/main/CTarvek5.h"

int main(int argc, char** argv) {
    return ui::CTarvek5::Run(argc, argv);
}
