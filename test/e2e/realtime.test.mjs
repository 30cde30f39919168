// The realtime socket of a signed-in main page, in both places the bundle runs, against the fake community
// service: the page connects with its identity in the query, shows up in another member's presence, chats in
// "global" with the service's ids, and a second device of the same member is asked, takes over, and the first one
// stops reconnecting.
import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { eventually, placesOf, useBothPlaces } from "./harness.mjs";
import { realtimeMembers } from "./realtimeMembers.mjs";

const running = useBothPlaces();

const { rawSocket, openGreeted, signOut } = realtimeMembers(running);

for (const place of placesOf(running)) {
  describe("in " + place.name, () => {
    test("the page connects with its identity, is seen by another member and chats with service ids", async () => {
      const control = running.service.control;
      const { opened } = await openGreeted(place, { id: "u1", name: "Ana" });
      const [own] = control.connections().filter((c) => c.userId === "u1");
      assert.ok(own.device.length > 0);
      assert.ok(["web", "desktop"].includes(own.platform));

      const bea = await rawSocket(
        control.addMember({ id: "u2", name: "Bea" }),
        "bea-pc",
      );
      bea.send({
        t: "voice",
        channelId: "c1",
        muted: false,
        deafened: false,
        whisperingTo: [],
        speaking: false,
      });
      // The page's own voice frame makes the service send presence; Bea sees Ana among the users.
      await eventually(
        () =>
          bea.frames.some(
            (f) => f.t === "presence" && f.users.some((u) => u.userId === "u1"),
          ),
        "Ana in the presence Bea gets",
      );
      bea.send({ t: "msg", room: "global", content: "hola Ana" });
      await eventually(
        () => bea.frames.some((f) => f.t === "msg" && f.content === "hola Ana"),
        "the echo",
      );
      const echoed = bea.frames.find((f) => f.t === "msg");
      assert.equal(typeof echoed.id, "string");
      await eventually(
        () =>
          control
            .received({ userId: "u1" })
            .some((f) => f.t === "sub" || f.t === "voice"),
        "the page sends its voice state",
      );
      bea.socket.close();
      await signOut(opened);
      assert.deepEqual(opened.errors, []);
    });

    test("a second device of the member is asked, takes over, and the page stops reconnecting", async () => {
      const control = running.service.control;
      const { opened, token } = await openGreeted(place, {
        id: "u1",
        name: "Ana",
      });

      const phone = await rawSocket(token, "phone", "mobile", "iPhone");
      await eventually(
        () => phone.frames.some((f) => f.t === "platform_conflict"),
        "the phone is asked",
      );
      phone.send({ t: "platform_takeover" });
      await eventually(
        () => phone.frames.some((f) => f.t === "ready"),
        "the phone is greeted",
      );
      // The page heard it was taken over; when its connection then ends, it must not come back on its own.
      const pageSockets = () =>
        control
          .connections()
          .filter((c) => c.userId === "u1" && c.device !== "phone");
      for (const socket of pageSockets()) assert.equal(socket.active, false);
      control.closeSockets({ userId: "u1", device: pageSockets()[0].device });
      await eventually(
        () => pageSockets().length === 0,
        "the page socket closed",
      );
      // The first reconnect would come 2 s after the close; wait well past it.
      await new Promise((resolve) => setTimeout(resolve, 5_000));
      assert.equal(pageSockets().length, 0);
      phone.socket.close();
      await signOut(opened);
      assert.deepEqual(opened.errors, []);
    });
  });
}
