// The fake service as a program of its own, for tests whose own runtime cannot host it (a page environment,
// whose sockets are not Node's): started, steered over its HTTP control API, and stopped.
import { spawn } from "node:child_process";
import { once } from "node:events";
import { createRequire } from "node:module";
import path from "node:path";

// Paths, not URL objects: in a page environment the global URL is not Node's own, which Node's helpers refuse.
const folder = path.dirname(
  decodeURIComponent(import.meta.url.replace(/^file:\/\//, "")),
);
const main = path.join(folder, "main.mjs");

/**
 * Node's socket client, which a test may hand to code that expects the page's. It is required, not imported, so
 * that a bundler resolving for a page does not swap in the browser stand-in of "ws".
 */
export const NodeWebSocket = createRequire(path.join(folder, "process.mjs"))(
  "ws",
).WebSocket;

/** Starts the service; resolves within `timeout` ms to { origin, control(name, ...args), stop() }. */
export async function startServiceProcess({ timeout = 60_000 } = {}) {
  const child = spawn(process.execPath, [main, "--port", "0"], {
    stdio: ["ignore", "pipe", "inherit"],
  });
  const stop = async () => {
    if (child.exitCode !== null) return;
    child.kill("SIGTERM");
    await once(child, "exit");
  };
  let timer;
  try {
    const [line] = await Promise.race([
      once(child.stdout, "data"),
      new Promise((_, reject) => {
        timer = setTimeout(
          () => reject(new Error("the fake service did not start")),
          timeout,
        );
      }),
    ]);
    const origin = String(line).trim();
    const control = async (name, ...args) => {
      const answer = await fetch(`${origin}/__control/${name}`, {
        method: "POST",
        body: JSON.stringify(args),
      });
      return (await answer.json()).result;
    };
    return { origin, control, stop };
  } catch (error) {
    await stop();
    throw error;
  } finally {
    clearTimeout(timer);
  }
}
