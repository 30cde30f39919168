// The profile question at launch, in both places the bundle runs against the fake service: with the question
// turned on, the member picks an inactive profile, which the service then marks active, and the page joins that
// profile's launch channel.
import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { channelRecord } from "../service/routes/channels.mjs";
import {
  eventually,
  openSignedIn,
  placesOf,
  useBothPlaces,
} from "./harness.mjs";

const running = useBothPlaces();

const channel = (id, position) =>
  channelRecord({ id, name: "Channel " + id, categoryId: "police", position });

for (const place of placesOf(running)) {
  describe("in " + place.name, () => {
    test("the chosen profile becomes active and its launch channel is joined", async () => {
      const control = running.service.control;
      const police = {
        id: "police",
        name: "Police",
        icon: null,
        color: 0,
        parentId: null,
        position: 0,
      };
      control.setChannels([police], [channel("c1", 0), channel("c2", 1)]);
      control.setProfiles("u1", [
        {
          id: "p1",
          name: "Ana",
          occupation: "Police",
          status: "active",
          defaultChannelId: "c1",
        },
        {
          id: "p2",
          name: "Eva",
          occupation: "Medic",
          status: "inactive",
          defaultChannelId: "c2",
        },
      ]);
      const opened = await openSignedIn(
        running,
        place,
        { id: "u1", name: "Ana" },
        {
          "tolvo-ask-profile-on-launch": "1",
          // Without a microphone here, the page asks for it instead of failing to open it.
          "tolvo-mic-consent": "0",
        },
      );
      const { page } = opened;
      const dialog = page.getByRole("dialog", {
        name: "Which profile are you joining as?",
      });
      await dialog.waitFor();
      await dialog.getByRole("button", { name: /Eva/ }).click();
      await dialog.waitFor({ state: "detached" });
      await page.waitForSelector("[data-connection-bar]");
      await eventually(
        () =>
          control.profilesOf("u1").find((p) => p.id === "p2")?.status ===
          "active",
        "the service marks the chosen profile active",
      );
      await eventually(
        () =>
          control
            .received({ userId: "u1" })
            .some((f) => f.t === "voice" && f.channelId === "c2"),
        "the page is in the chosen profile's channel",
      );
      assert.equal(
        await page.evaluate(() =>
          localStorage.getItem("tolvo-active-profile-id"),
        ),
        "p2",
      );
      assert.deepEqual(opened.errors, []);
    });
  });
}
