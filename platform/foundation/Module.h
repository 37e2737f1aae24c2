#pragma once
// Parts of the program kept in libraries of their own (modules/), loaded the
// first time they are needed, so that a launch does not load the system
// libraries behind them. A module is liblumo_<name>.so beside the program (in
// the build tree, the program's folder there).
#include <QString>
#include <QtGlobal>

namespace lumo::modules {

// The exported function `symbol` of the module, loading the module the first
// time (it stays loaded); null, with a line in the system log, where the
// module or the function cannot be found.
QFunctionPointer resolve(const QString& name, const char* symbol);

template <typename F>
F resolveAs(const QString& name, const char* symbol) {
  return reinterpret_cast<F>(resolve(name, symbol));
}

}  // namespace lumo::modules
