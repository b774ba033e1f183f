#pragma once
// The library server's national-language procedures for the main
// connector's tests: KYTDEFINENLSLANG, KYTLISTNLSLANG, KYTDEFINENLSKEYWRD,
// KYTLISTNLSKEYWRD and KYTLISTNLSKWNAME over two tables of the session's
// own database, written inside the caller's transaction (a second
// connection sees a change only after commit).
//
//   languages:  NLSLANG(CODE, NAME)
//   keywords:   NLSKEYWORD(LANG, KWCLASS, CODE, NAME, DESCRIPTION)
//
// Adding a language that exists answers 7123; a new keyword gets the next
// code of its class from 1000 on, or the code the caller sent when it is
// neither -1 nor 0; an in/out code parameter gets the keyword's code. A listing by code -1 gives the whole class.
#include <string>

namespace lsdouble {

void addNLS();

}  // namespace lsdouble
