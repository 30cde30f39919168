// Members on the realtime socket for the end-to-end suites: a member (or device) straight on the socket, a page
// signed in as a member and greeted by the service, and the sign-out that leaves no socket behind.
import { once } from "node:events";
import { WebSocket } from "ws";
import { eventually } from "./harness.mjs";

export function realtimeMembers(running) {
  // A second member (or device) straight on the socket, with every frame it got.
  async function rawSocket(token, device, platform = "web", label = "Web") {
    const query = new URLSearchParams({
      platform,
      device,
      deviceLabel: label,
      token,
    });
    const socket = new WebSocket(
      running.service.origin.replace("http", "ws") + "/ws/chat?" + query,
    );
    const frames = [];
    socket.on("message", (data) => frames.push(JSON.parse(String(data))));
    await once(socket, "open");
    return {
      socket,
      frames,
      send: (frame) => socket.send(JSON.stringify(frame)),
    };
  }

  // Opens the page signed in as a new member and waits until the service greets its socket.
  async function openGreeted(place, member) {
    const control = running.service.control;
    const token = control.addMember(member);
    const opened = await place.open();
    if (!opened.page.url().startsWith(opened.base))
      await opened.page.goto(opened.base + "index.html");
    await opened.page.evaluate(
      (token) => localStorage.setItem("tolvo.session-token", token),
      token,
    );
    await opened.page.goto(opened.base + "index.html");
    await opened.page.waitForSelector('[data-view="application"]');
    await eventually(
      () =>
        control.connections().some((c) => c.userId === member.id && c.active),
      "the page is greeted",
    );
    return { opened, token };
  }

  // Signed out and reloaded, the page holds no socket that could come back with the next test's member.
  async function signOut({ page }) {
    await page.evaluate(() => localStorage.clear());
    await page.reload();
    await page.waitForSelector('[data-view="login"]');
  }

  return { rawSocket, openGreeted, signOut };
}
