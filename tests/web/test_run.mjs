// What the page's tests share around their checks: how a check fails, and
// how a test ends, pass or fail.
import {rmSync} from 'node:fs';

export function fail(why) {
  throw new Error(why);
}

// Closes what a test opened (any of them may be null) and removes its
// scratch folder.
export async function closeAll(browser, server, work) {
  if (browser) await browser.close();
  if (server) await server.close();
  rmSync(work, {recursive: true, force: true});
}

// Runs a test's main; its failure is the test's verdict.
export function runMain(main) {
  main().catch((e) => {
    console.log(`FAILED: ${e.message}`);
    process.exit(1);
  });
}
