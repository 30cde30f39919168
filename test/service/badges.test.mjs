// The fake service's badges: a grant lists the member by name, tells the member's own socket once and shows in
// their user info; a new note keeps the one grant; bad badges, notes and rules are refused; only the owner may
// use any of it.
import assert from "node:assert/strict";
import { after, before, beforeEach, test } from "node:test";
import { callService, memberSocket } from "./serviceCall.mjs";
import { startService } from "./service.mjs";

let service;
let owner;
let member;
before(async () => (service = await startService()));
after(() => service.stop());
beforeEach(() => {
  service.control.reset();
  owner = service.control.addMember({ id: "u1", name: "Ana", bypass: true });
  member = service.control.addMember({ id: "u2", name: "Bea", isAdmin: true });
  service.control.setRoles([{ id: "r1", name: "Staff", position: 0 }]);
});
const asOwner = (method, path, body) =>
  callService(service.origin, owner, method, path, body);

const socketOf = (token) => memberSocket(service.origin, token);

test("a grant lists the member, tells their socket once and shows in their user info", async () => {
  const { socket, frames, seen } = await socketOf(member);
  const given = await asOwner("PUT", "/api/admin/badges/mentor/u2", {
    note: "Helps everyone",
  });
  assert.equal(given.status, 200);
  assert.deepEqual(
    { ...given.body.grant, grantedAt: typeof given.body.grant.grantedAt },
    {
      badge: "mentor",
      userId: "u2",
      userName: "Bea",
      userImage: null,
      note: "Helps everyone",
      grantedAt: "string",
    },
  );
  const renoted = await asOwner("PUT", "/api/admin/badges/mentor/u2", {
    note: null,
  });
  assert.equal(renoted.body.grant.grantedAt, given.body.grant.grantedAt);
  // The grant's frame comes before any later frame of the same socket.
  await asOwner("PUT", "/api/admin/badges/events/u2", {});
  await seen((frame) => frame.badge === "events");
  assert.deepEqual(
    frames.filter((frame) => frame.t === "badge"),
    [
      { t: "badge", granted: true, badge: "mentor" },
      { t: "badge", granted: true, badge: "events" },
    ],
  );
  socket.close();

  const listed = (await asOwner("GET", "/api/admin/badges")).body;
  assert.deepEqual(
    listed.grants.map(({ badge, note }) => [badge, note]),
    [
      ["events", null],
      ["mentor", null],
    ],
  );
  assert.deepEqual(listed.config, { veteranMonths: null, staffRoleIds: [] });
  const info = (
    await callService(service.origin, member, "GET", "/api/users/u2/info")
  ).body;
  assert.deepEqual(
    info.badges.map((badge) => badge.id),
    ["events", "mentor"],
  );

  assert.equal(
    (await asOwner("DELETE", "/api/admin/badges/events/u2")).status,
    204,
  );
  assert.equal(
    (await asOwner("DELETE", "/api/admin/badges/events/u2")).status,
    404,
  );
  assert.deepEqual(
    service.control.badgeGrants().map((grant) => grant.badge),
    ["mentor"],
  );
});

test("refuses badges not given by hand, long notes, unknown members and bad rules", async () => {
  for (const [method, path, body, status] of [
    ["PUT", "/api/admin/badges/staff/u2", {}, 400],
    ["PUT", "/api/admin/badges/beta/u2", {}, 400],
    ["DELETE", "/api/admin/badges/veteran/u2", undefined, 400],
    ["PUT", "/api/admin/badges/mentor/u2", { note: "x".repeat(201) }, 400],
    ["PUT", "/api/admin/badges/mentor/u2", { note: 7 }, 400],
    ["PUT", "/api/admin/badges/mentor/nobody", {}, 404],
    [
      "PUT",
      "/api/admin/badges/config",
      { veteranMonths: 0, staffRoleIds: [] },
      400,
    ],
    [
      "PUT",
      "/api/admin/badges/config",
      { veteranMonths: 61, staffRoleIds: [] },
      400,
    ],
    [
      "PUT",
      "/api/admin/badges/config",
      { veteranMonths: 1.5, staffRoleIds: [] },
      400,
    ],
    [
      "PUT",
      "/api/admin/badges/config",
      { veteranMonths: null, staffRoleIds: ["r9"] },
      400,
    ],
  ]) {
    assert.equal(
      (await asOwner(method, path, body)).status,
      status,
      `${method} ${path} ${JSON.stringify(body)}`,
    );
  }
  assert.deepEqual(service.control.badgeGrants(), []);
  const saved = await asOwner("PUT", "/api/admin/badges/config", {
    veteranMonths: 60,
    staffRoleIds: ["r1"],
  });
  assert.deepEqual(saved.body, {
    config: { veteranMonths: 60, staffRoleIds: ["r1"] },
  });
  assert.deepEqual(
    (await asOwner("GET", "/api/admin/badges")).body.config,
    saved.body.config,
  );
});

test("a member who is not the owner, administrator or not, is refused every badge route", async () => {
  for (const [method, path, body] of [
    ["GET", "/api/admin/badges"],
    ["PUT", "/api/admin/badges/mentor/u2", { note: null }],
    ["DELETE", "/api/admin/badges/mentor/u2"],
    ["PUT", "/api/admin/badges/config", { veteranMonths: 3, staffRoleIds: [] }],
  ]) {
    assert.equal(
      (await callService(service.origin, member, method, path, body)).status,
      403,
      path,
    );
  }
  assert.deepEqual(service.control.badgeGrants(), []);
});
