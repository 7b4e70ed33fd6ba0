// The whole Rust grammar, for code that parses more than one area.
#pragma once

#include "syntax/parse/attributes.hpp"
#include "syntax/parse/expressions.hpp"
#include "syntax/parse/generics.hpp"
#include "syntax/parse/items.hpp"
#include "syntax/parse/macros.hpp"
#include "syntax/parse/parser.hpp"
#include "syntax/parse/paths.hpp"
#include "syntax/parse/patterns.hpp"
#include "syntax/parse/statements.hpp"
#include "syntax/parse/types.hpp"
#include "syntax/parse/visibility.hpp"
