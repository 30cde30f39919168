// Remote control of the main page from another device of the same member, in both places the bundle runs: a
// mute sent through the fake service mutes the page, which answers with a fresh snapshot; the same control from
// another member reaches nobody; a second device that takes the session over covers the page with the takeover
// screen until "Reconectar aquí" takes it back and rejoins the voice channel.
import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { channelRecord } from "../service/routes/channels.mjs";
import { eventually, placesOf, useBothPlaces } from "./harness.mjs";
import { realtimeMembers } from "./realtimeMembers.mjs";

const running = useBothPlaces();
const { rawSocket, openGreeted, signOut } = realtimeMembers(running);

const syncs = (device) =>
  device.frames.filter((f) => f.t === "control_event" && f.event === "sync");

for (const place of placesOf(running)) {
  describe("in " + place.name, () => {
    test("another device of the member mutes the page; another member's control does nothing", async () => {
      const control = running.service.control;
      const { opened, token } = await openGreeted(place, {
        id: "u1",
        name: "Ana",
      });
      const stranger = await rawSocket(
        control.addMember({ id: "u2", name: "Bo" }),
        "bo-pc",
      );
      const phone = await rawSocket(token, "phone", "web", "Web");

      stranger.send({ t: "control", action: "voice.toggleMute" });
      stranger.send({ t: "control", action: "sync" });
      // Once the service has taken the stranger's controls, anything it forwarded of them reaches the page
      // before the phone's own "sync": the answer shows whether the stranger's mute got through.
      await eventually(
        () =>
          control.received({ userId: "u2" }).filter((f) => f.t === "control")
            .length === 2,
        "the stranger's controls at the service",
      );
      phone.send({ t: "control", action: "sync" });
      await eventually(() => syncs(phone).length > 0, "the first snapshot");
      assert.equal(syncs(phone).at(-1).payload.muted, false);

      phone.send({ t: "control", action: "voice.toggleMute" });
      await eventually(
        () => syncs(phone).some((f) => f.payload.muted === true),
        "a snapshot with the page muted",
      );
      assert.deepEqual(
        stranger.frames.filter((f) => f.t === "control_event"),
        [],
      );
      stranger.socket.close();
      phone.socket.close();
      await signOut(opened);
      assert.deepEqual(opened.errors, []);
    });

    test("a second device takes over; the screen shows until the page takes the session back and rejoins", async () => {
      const control = running.service.control;
      control.setChannels(
        [
          {
            id: "police",
            name: "Police",
            icon: null,
            color: 0,
            parentId: null,
            position: 0,
          },
        ],
        [
          channelRecord({
            id: "c1",
            name: "Central",
            categoryId: "police",
            position: 0,
          }),
        ],
      );
      const { opened, token } = await openGreeted(place, {
        id: "u1",
        name: "Ana",
      });
      const { page } = opened;
      await page.click("#channel-item-c1");
      await page.waitForSelector("[data-connection-bar]");

      const phone = await rawSocket(token, "phone", "mobile", "iPhone");
      await eventually(
        () => phone.frames.some((f) => f.t === "platform_conflict"),
        "the phone is asked",
      );
      phone.send({ t: "platform_takeover" });
      const screen = page.locator('[data-view="taken-over"]');
      await screen.waitFor();
      assert.match(
        await screen.textContent(),
        /Acceso desconectado.*Tu sesión se está usando en .+\. Solo un dispositivo puede estar activo a la vez\./,
      );
      await page.waitForSelector("[data-connection-bar]", {
        state: "detached",
      });

      await page.getByRole("button", { name: "Reconectar aquí" }).click();
      await screen.waitFor({ state: "detached" });
      await page.waitForSelector("[data-connection-bar]");
      await eventually(
        () =>
          control
            .connections()
            .some((c) => c.userId === "u1" && c.device !== "phone" && c.active),
        "the page holds the session again",
      );
      phone.socket.close();
      await signOut(opened);
      assert.deepEqual(opened.errors, []);
    });
  });
}
