#pragma once
// Registers the bills screens that the rest of the program creates by name.
//
// Screens pushed by name receive their inputs as QObject properties
// (setProperty), which their classes declare with Q_PROPERTY of the same
// names. Answers and dictionaries travel as QVariant::fromValue(lumo::JsonValue).
void registerBillsScreens();
