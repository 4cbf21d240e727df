// The browser checks' table: each file of tests/web/checks/ adds its checks
// with check("name", async (t) => ...); tests/CMakeLists.txt makes a ctest
// entry web_<name> of each (it reads the names from those lines).
"use strict";
const assert = require("assert");

const table = new Map();

function check(name, fn, { timeoutMs = 240000 } = {}) {
  if (!/^[a-z0-9_]+$/.test(name)) throw new Error(`check name '${name}': lower case, digits and _ only`);
  if (table.has(name)) throw new Error(`two checks named '${name}'`);
  table.set(name, { name, fn, timeoutMs });
}

// The console errors a page showed, as a failure that lists them.
function noConsoleErrors(log, what = "the page") {
  assert.deepStrictEqual(log.errors, [], `${what} logged errors on its console`);
}

module.exports = { check, table, noConsoleErrors, assert };
