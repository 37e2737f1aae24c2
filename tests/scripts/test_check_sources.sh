#!/usr/bin/env bash
# scripts/check-sources against tiny trees: each case is a tree of a few
# files, the exit status the check must give and, for a refusal, a text its
# report must contain. Only code counts: what a comment or a raw string
# literal says is neither refused nor taken for a registration.
set -uo pipefail
check="$(cd "$(dirname "$0")/../.." && pwd)/scripts/check-sources"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

base='core/BaseViewController.h=class BaseViewController : public QObject {};'
screen='loans/home/Screen.h=#include "core/BaseViewController.h"
class HomeScreen : public BaseViewController {};'
registered='loans/home/Register.cpp=void registerHome() { screens::registerFactory(QStringLiteral("HomeScreen"), make); }'

# name | status | report text | files ("path=content", one argument each)
cases=(
  "registered in code|0||$base|$screen|$registered"
  "relative include|1|core/Dialog.cpp:1: include \"../platform/Log.h\" is relative|$base|core/Dialog.cpp=#include \"../platform/Log.h\""
  "registered only in a line comment|1|screen HomeScreen is registered by no|$base|$screen|loans/home/Register.cpp=// screens::registerFactory(QStringLiteral(\"HomeScreen\"), make);"
  "registered only in a block comment|1|screen HomeScreen is registered by no|$base|$screen|loans/home/Register.cpp=/* old:
  screens::registerFactory(QStringLiteral(\"HomeScreen\"), make);
*/"
  "include against the layers|1|core/Dialog.cpp:2: core/ may not include components/|$base|core/Dialog.cpp=#include \"core/BaseViewController.h\"
#include \"components/CancelButton.h\""
  "a screen class only in a comment|0||$base|loans/home/Note.h=// class OldScreen : public BaseViewController {};"
  "includes in comments and raw strings|0||$base|core/Dialog.cpp=// #include \"../platform/Log.h\"
/*
#include \"components/CancelButton.h\"
*/
const char* kText = R\"x(
#include \"../loans/Secret.h\"
)x\";
int n = 10'000;  // #include \"../y.h\""
)

failures=0
for c in "${cases[@]}"; do
  IFS='|' read -r -d '' name want text rest <<<"$c" || true
  rest="${rest%$'\n'}"
  tree="$work/$(echo "$name" | tr -c 'a-z0-9\n' '_')"
  mkdir -p "$tree"
  IFS='|' read -r -d '' -a files <<<"$rest" || true
  for entry in "${files[@]}"; do
    entry="${entry%$'\n'}"
    [ -n "$entry" ] || continue
    path="${entry%%=*}"
    mkdir -p "$tree/$(dirname "$path")"
    printf '%s\n' "${entry#*=}" >"$tree/$path"
  done
  report="$(bash "$check" --root "$tree" 2>&1)"
  got=$?
  if [ "$got" != "$want" ]; then
    echo "FAIL $name: exit $got, want $want"$'\n'"$report"
    failures=$((failures + 1))
  elif [ -n "$text" ] && [[ "$report" != *"$text"* ]]; then
    echo "FAIL $name: the report does not say: $text"$'\n'"$report"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
done
[ "$failures" = 0 ]
