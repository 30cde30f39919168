// The chat view of a signed-in main page, in both places the bundle runs: the page's member chats with another
// member (straight on the socket) in "global" and in a direct conversation, and a mention of the member is
// highlighted and plays the mention sound.
import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { eventually, placesOf, useBothPlaces } from "./harness.mjs";
import { realtimeMembers } from "./realtimeMembers.mjs";

const running = useBothPlaces();
const { rawSocket, openGreeted, signOut } = realtimeMembers(running);

// Counts the sounds the page starts, by the address of each.
const countPlays = (page) =>
  page.evaluate(() => {
    window.__plays = [];
    const play = HTMLMediaElement.prototype.play;
    HTMLMediaElement.prototype.play = function () {
      window.__plays.push(this.src);
      return play.call(this);
    };
  });
const plays = (page) => page.evaluate(() => window.__plays.length);

async function say(page, text) {
  await page.fill("[data-composer-input]", text);
  await page.press("[data-composer-input]", "Enter");
}

const heard = (bea, room, content) =>
  eventually(
    () =>
      bea.frames.some(
        (f) =>
          f.t === "msg" &&
          f.room === room &&
          f.userId === "u1" &&
          f.content === content,
      ),
    `Bea hears "${content}" in ${room}`,
  );

for (const place of placesOf(running)) {
  describe("in " + place.name, () => {
    test("two members chat in global and in a direct room, and a mention highlights and sounds", async () => {
      const control = running.service.control;
      const { opened } = await openGreeted(place, { id: "u1", name: "Ana" });
      const { page } = opened;
      const bea = await rawSocket(
        control.addMember({ id: "u2", name: "Bea" }),
        "bea-pc",
      );
      await eventually(
        () => bea.frames.some((f) => f.t === "ready"),
        "Bea is greeted",
      );
      await countPlays(page);

      bea.send({ t: "msg", room: "global", content: "hola Ana" });
      await page.waitForSelector('[data-view="chat"] >> text=hola Ana');
      await say(page, "hola Bea");
      await heard(bea, "global", "hola Bea");
      await page.waitForSelector('[data-view="chat"] >> text=hola Bea');
      assert.equal(await plays(page), 0);

      bea.send({ t: "msg", room: "global", content: "@Ana mira esto" });
      const mention = await page.waitForSelector(
        "[data-mentioned] >> text=mira esto",
      );
      assert.ok(mention);
      await eventually(
        async () => (await plays(page)) === 1,
        "the mention sound",
      );

      bea.send({ t: "msg", room: "dm_u1_u2", content: "en privado" });
      await page.click('[role="tab"][data-room="dm_u1_u2"]');
      await page.waitForSelector('[data-view="chat"] >> text=en privado');
      await say(page, "vale");
      await heard(bea, "dm_u1_u2", "vale");
      await page.waitForSelector('[data-view="chat"] >> text=vale');

      bea.socket.close();
      await signOut(opened);
      assert.deepEqual(opened.errors, []);
    });
  });
}
