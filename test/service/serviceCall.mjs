// One request to the fake service as a signed-in member, for the service's own
// tests: a JSON body when given, the answer's status and parsed body (undefined
// when it has none). And a member's realtime socket with the frames it got.
import { once } from "node:events";
import { WebSocket } from "ws";

export async function callService(origin, token, method, path, body) {
  const response = await fetch(origin + path, {
    method,
    headers: {
      authorization: "Bearer " + token,
      ...(body === undefined ? {} : { "content-type": "application/json" }),
    },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const text = await response.text();
  return { status: response.status, body: text ? JSON.parse(text) : undefined };
}

/** The member's socket, once the service greeted it, with every frame it got and a wait for a frame. */
export async function memberSocket(origin, token) {
  const socket = new WebSocket(
    `${origin.replace("http", "ws")}/ws/chat?device=d2&token=${token}`,
  );
  const frames = [];
  let wake = () => {};
  socket.on("message", (data) => {
    frames.push(JSON.parse(String(data)));
    wake();
  });
  const seen = (wanted) =>
    new Promise((resolve) => {
      wake = () => frames.some(wanted) && resolve();
      wake();
    });
  await once(socket, "open");
  await seen((frame) => frame.t === "ready");
  return { socket, frames, seen };
}
