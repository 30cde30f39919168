// Road alerts placed from the live map, in both places the bundle runs, against the fake service: a member with
// "Manage Road Alerts" clicks a stretch onto a road and publishes it, the map draws it in the alert's colour
// along the road and the draft clears, extending and removing change the list; once the service takes the
// right away, the refusal shows as a toast and the draft stays to be sent again.
import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { decodePng, eventually, openSignedIn, placesOf, QUIET_MAP, useBothPlaces } from "./harness.mjs";
import { realtimeMembers } from "./realtimeMembers.mjs";

const running = useBothPlaces();
const { signOut } = realtimeMembers(running);
const VIEW_MAP = 1n << 27n;
const MANAGE_ROAD_ALERTS = 1n << 40n;
// One long road across the middle of the map.
const ROAD_Y = 2600;
const NETWORK = {
  v: 1,
  nodes: [
    { id: 1, x: 1500, y: ROAD_Y },
    { id: 2, x: 4500, y: ROAD_Y },
  ],
  edges: [{ id: 1, a: 1, b: 2, name: "Avenida Larga" }],
};
const WORKS_YELLOW = [234, 179, 8];

const close = (colour, expected, tolerance = 40) =>
  expected.every((value, i) => Math.abs(colour[i] - value) <= tolerance);

// The camera as the base layer's plane is placed, in the page's pixels.
async function cameraOf(map) {
  const box = await map.boundingBox();
  const transform = await map
    .locator("[data-map-plane]")
    .evaluate((plane) => plane.style.transform);
  const [x, y, z] = transform
    .match(/-?\d+(?:\.\d+)?(?:e[+-]?\d+)?/g)
    .map(Number);
  return { x: box.x + x, y: box.y + y, z };
}

const screenOf = (camera, mx, my) => [
  mx * camera.z + camera.x,
  my * camera.z + camera.y,
];

for (const place of placesOf(running)) {
  describe("in " + place.name, () => {
    test("a stretch clicked onto a road is published, drawn, extended and removed; a refusal keeps the draft", async () => {
      const control = running.service.control;
      control.setRoadNetwork(NETWORK);
      control.setRoles([
        {
          id: "dot",
          name: "DOT",
          position: 1,
          permissions: String(VIEW_MAP | MANAGE_ROAD_ALERTS),
        },
        { id: "viewer", name: "Viewer", position: 2, permissions: String(VIEW_MAP) },
      ]);
      control.setUserRoles("u1", ["dot"]);
      const opened = await openSignedIn(running, place, { id: "u1", name: "Ana" }, QUIET_MAP);
      const { page } = opened;

      await page.getByRole("button", { name: "Map", exact: true }).click();
      const dialog = page.getByRole("dialog", { name: "Live map" });
      const map = dialog.locator('[data-view="live-map"]');
      await map.waitFor();
      await eventually(
        () =>
          page.evaluate(() =>
            (localStorage.getItem("tolvo.roadNetwork.v1") ?? "").includes(
              "Avenida Larga",
            ),
          ),
        "the map has the road network",
      );
      await dialog.getByRole("button", { name: "Alerts" }).click();
      const panel = dialog.getByRole("region", { name: "Road alerts" });
      const draft = panel.locator("[data-road-alert-draft]");
      const camera = await cameraOf(map);

      // Two clicks a little off the road snap onto it; the stretch runs between them.
      const place2 = async () => {
        await panel.getByRole("button", { name: "Road works" }).click();
        await draft.waitFor();
        for (const mx of [2800, 4000]) {
          const [x, y] = screenOf(camera, mx, ROAD_Y + 20);
          await page.mouse.click(x, y);
        }
        await panel.getByRole("button", { name: "Publish alert" }).click();
      };
      await place2();
      await draft.waitFor({ state: "detached" });
      const row = panel.locator("[data-active-alert]");
      await row.getByText("Expires in 30 min").waitFor();

      // Dashes of the alert's colour along the road between the clicks.
      const samples = Array.from({ length: 40 }, (_, i) =>
        screenOf(camera, 2850 + i * 25, ROAD_Y),
      );
      let seen = [];
      await eventually(
        async () => {
          const { width, rgba } = decodePng(await page.screenshot());
          seen = samples.map(([x, y]) => {
            const at = (Math.round(y) * width + Math.round(x)) * 4;
            return [rgba[at], rgba[at + 1], rgba[at + 2]];
          });
          return seen.filter((colour) => close(colour, WORKS_YELLOW)).length >= 10;
        },
        "the stretch is drawn in the alert's colour",
        { detail: () => JSON.stringify(seen) },
      );

      await row.getByRole("button", { name: "Extend 30 min" }).click();
      await row.getByText("Expires in 1 h 0 min").waitFor();
      await row.getByRole("button", { name: "Remove" }).click();
      await panel.getByText("No active alerts.").waitFor();

      // The service no longer grants the right; the page still offers the tool.
      control.setUserRoles("u1", ["viewer"]);
      await place2();
      await page.getByText("You can't place that alert.").waitFor();
      assert.equal(await draft.count(), 1);
      await eventually(
        () =>
          panel.getByRole("button", { name: "Publish alert" }).isEnabled(),
        "the draft can be sent again",
      );
      assert.deepEqual(opened.errors, []);
      await signOut(opened);
    });
  });
}
