// The live map from the main window, in both places the bundle runs: a member with "View Map" opens it from the
// chat header's map button, the map subscribes to the realtime map feed and shows its players, and closing it
// ends the feed.
import { describe, test } from "node:test";
import { eventually, openSignedIn, placesOf, QUIET_MAP, useBothPlaces } from "./harness.mjs";
import { realtimeMembers } from "./realtimeMembers.mjs";

const running = useBothPlaces();
const { signOut } = realtimeMembers(running);
const VIEW_MAP = String(1n << 27n);

const sent = (userId, type) =>
  running.service.control
    .received({ userId })
    .some((frame) => frame.t === type);

for (const place of placesOf(running)) {
  describe("in " + place.name, () => {
    test("the map button opens the live map on the realtime feed, and closing it ends the feed", async () => {
      const control = running.service.control;
      control.setRoles([
        { id: "mapper", name: "Mapper", position: 1, permissions: VIEW_MAP },
      ]);
      control.setUserRoles("u1", ["mapper"]);
      const opened = await openSignedIn(running, place, { id: "u1", name: "Ana" }, QUIET_MAP);
      const { page } = opened;

      await page.getByRole("button", { name: "Map", exact: true }).click();
      const map = page.getByRole("dialog", { name: "Live map" });
      await map.locator('[data-view="live-map"]').waitFor();
      await eventually(
        () => sent("u1", "submap"),
        "the map subscribes to the feed",
      );
      control.pushMap({
        players: [
          {
            Player: "Bea:b1",
            Team: "police",
            Location: { LocationX: 2000, LocationY: 2000 },
          },
        ],
      });
      await map.getByText("1 player online").waitFor();

      await map.getByRole("button", { name: "Close" }).click();
      await map.waitFor({ state: "detached" });
      await eventually(
        () => sent("u1", "unsubmap"),
        "closing the map ends the feed",
      );
      await signOut(opened);
    });
  });
}
