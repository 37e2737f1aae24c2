#pragma once
// Registers the bills screens that the rest of the program creates by name,
// and names the screens of this area that are still named, empty screens.
//
// Screens pushed from here that are built later receive their inputs as
// QObject properties (setProperty), which their real classes declare with
// Q_PROPERTY of the same names; a named, empty screen keeps them as dynamic
// properties. Answers and dictionaries travel as QVariant::fromValue(lumo::JsonValue).
void registerBillsScreens();
