/*
 * Holds one process-wide, unowned shell pointer, which a destroyed shell clears only while it is
 * the one registered.
 */
#include "IShell.h"

namespace {
IShell*& registered() {
    static IShell* shell = nullptr;
    return shell;
}
}  // namespace

IShell::~IShell() {
    if (registered() == this) registered() = nullptr;
}

IShell* IShell::current() { return registered(); }

void IShell::setCurrent(IShell* shell) { registered() = shell; }
