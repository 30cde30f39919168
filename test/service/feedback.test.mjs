// The fake service's feedback reports: sent with the member's own feedback uploads, refused inside the cooldown and
// for uploads it no longer holds, listed to their author alone, edited only inside the 15-minute window, removed
// with their screenshots; and the deletion of uploads by their uploader or the owner. The owner's board: every
// report with its internal note, triage changes checked and told to the reporter and the owners, and delete.
import assert from "node:assert/strict";
import { after, before, beforeEach, test } from "node:test";
import { startService } from "./service.mjs";
import { callService, memberSocket } from "./serviceCall.mjs";

let service;
let ana;
let bea;
before(async () => (service = await startService()));
after(() => service.stop());
beforeEach(() => {
  service.control.reset();
  ana = service.control.addMember({ id: "u1", name: "Ana" });
  bea = service.control.addMember({ id: "u2", name: "Bea" });
});

const png = Buffer.concat([
  Buffer.from("89504e470d0a1a0a", "hex"),
  Buffer.alloc(8),
]);

async function upload(
  token,
  purpose = "feedback",
  bytes = png,
  type = "image/png",
) {
  const answer = await fetch(
    `${service.origin}/api/uploads?purpose=${purpose}&page=p1`,
    {
      method: "POST",
      headers: { authorization: "Bearer " + token, "content-type": type },
      body: bytes,
    },
  );
  return { status: answer.status, body: await answer.json() };
}

const report = (fields = {}) => ({
  kind: "bug",
  title: "Map froze",
  message: "It froze when zooming.",
  ...fields,
});
const send = (token, fields) =>
  callService(service.origin, token, "POST", "/api/feedback", report(fields));
const heldIds = () => service.control.uploads().map((item) => item.id);

test("the image type comes from the bytes, whatever the sender names", async () => {
  const cases = [
    { bytes: png, type: "text/plain", status: 200, judged: "image/png" },
    {
      bytes: Buffer.from("GIF89a...."),
      type: "image/png",
      status: 200,
      judged: "image/gif",
    },
    {
      bytes: Buffer.from("RIFF0000WEBPVP8 "),
      type: "image/png",
      status: 200,
      judged: "image/webp",
    },
    {
      bytes: Buffer.from('<svg onload="x()"/>'),
      type: "image/png",
      status: 415,
    },
  ];
  for (const { bytes, type, status, judged } of cases) {
    const answer = await upload(ana, "feedback", bytes, type);
    assert.equal(answer.status, status, type + " " + bytes);
    if (judged) assert.equal(answer.body.upload.type, judged);
  }
});

test("a report keeps its screenshots; the next one inside the cooldown is refused", async () => {
  const first = (await upload(ana)).body.upload.id;
  const second = (await upload(ana)).body.upload.id;
  const sent = await send(ana, {
    title: " Map froze ",
    attachments: [first, second],
    platform: "linux",
  });
  assert.equal(sent.status, 200);
  assert.deepEqual(
    sent.body.report.attachments.map((item) => item.id),
    [first, second],
  );
  assert.equal(sent.body.report.title, "Map froze");
  assert.equal(sent.body.report.status, "open");
  assert.equal(
    Date.parse(sent.body.report.editableUntil) -
      Date.parse(sent.body.report.createdAt),
    15 * 60_000,
  );

  assert.equal((await send(ana)).status, 429);
  service.control.moveFeedbackClock(61_000);
  assert.equal((await send(ana)).status, 200);
});

test("uploads the service does not hold for the member are named as gone", async () => {
  const kept = (await upload(ana)).body.upload.id;
  const dropped = (await upload(ana)).body.upload.id;
  const others = (await upload(bea)).body.upload.id;
  const banner = (await upload(ana, "banner")).body.upload.id;
  service.control.dropUpload(dropped);
  const refused = await send(ana, {
    attachments: [kept, dropped, others, banner],
  });
  assert.deepEqual(refused, {
    status: 409,
    body: { code: "attachments-gone", missing: [dropped, others, banner] },
  });
  service.control.setUploadConfig({
    purposes: { feedback: { maxPerItem: 1 } },
  });
  assert.equal((await send(ana, { attachments: [kept, kept] })).status, 400);
  assert.deepEqual(service.control.feedbackReports(), []);
});

test("the author alone lists, edits and removes a report, and edits only inside the window", async () => {
  const first = (await upload(ana)).body.upload.id;
  const second = (await upload(ana)).body.upload.id;
  const { id } = (await send(ana, { attachments: [first, second] })).body
    .report;
  const path = "/api/feedback/mine/" + id;

  assert.deepEqual(
    (await callService(service.origin, bea, "GET", "/api/feedback/mine")).body,
    {
      reports: [],
    },
  );
  assert.equal(
    (await callService(service.origin, bea, "PUT", path, { title: "Mine now" }))
      .status,
    404,
  );
  assert.equal(
    (await callService(service.origin, bea, "DELETE", path)).status,
    404,
  );

  const edited = await callService(service.origin, ana, "PUT", path, {
    attachments: [second],
    area: "gps",
  });
  assert.equal(edited.status, 200);
  assert.deepEqual(
    edited.body.report.attachments.map((item) => item.id),
    [second],
  );
  assert.equal(edited.body.report.category, "gps");
  assert.notEqual(edited.body.report.editedAt, null);
  assert.deepEqual(heldIds(), [second], "the screenshot taken out is deleted");

  service.control.moveFeedbackClock(15 * 60_000 + 1);
  assert.deepEqual(
    await callService(service.origin, ana, "PUT", path, { title: "Late" }),
    {
      status: 403,
      body: { code: "edit-window-closed" },
    },
  );
  const listed = (
    await callService(service.origin, ana, "GET", "/api/feedback/mine")
  ).body.reports;
  assert.deepEqual(
    listed.map((item) => [item.id, item.title, "userId" in item]),
    [[id, "Map froze", false]],
  );

  assert.equal(
    (await callService(service.origin, ana, "DELETE", path)).status,
    204,
  );
  assert.deepEqual(service.control.feedbackReports(), []);
  assert.deepEqual(heldIds(), [], "its screenshots go with it");
});

test("an upload is deleted by its uploader or the owner, not by another member", async () => {
  const first = (await upload(ana)).body.upload.id;
  const second = (await upload(ana)).body.upload.id;
  const owner = service.control.addMember({
    id: "u3",
    name: "Olga",
    bypass: true,
  });
  assert.equal(
    (await callService(service.origin, bea, "DELETE", "/api/uploads/" + first))
      .status,
    403,
  );
  assert.equal(
    (await callService(service.origin, ana, "DELETE", "/api/uploads/" + first))
      .status,
    204,
  );
  assert.equal(
    (
      await callService(
        service.origin,
        owner,
        "DELETE",
        "/api/uploads/" + second,
      )
    ).status,
    204,
  );
  assert.equal(
    (await callService(service.origin, ana, "DELETE", "/api/uploads/" + second))
      .status,
    404,
  );
  assert.deepEqual(heldIds(), []);
});

test("the owner alone lists, triages and deletes every report; the note stays with the staff", async () => {
  const owner = service.control.addMember({
    id: "u3",
    name: "Olga",
    bypass: true,
  });
  const shot = (await upload(ana)).body.upload.id;
  const { id } = (await send(ana, { attachments: [shot] })).body.report;
  const asOwner = (method, path, body) =>
    callService(service.origin, owner, method, path, body);
  for (const [method, path] of [
    ["GET", "/api/feedback"],
    ["PUT", "/api/feedback/" + id],
    ["DELETE", "/api/feedback/" + id],
  ])
    assert.equal(
      (
        await callService(
          service.origin,
          ana,
          method,
          path,
          method === "PUT" ? {} : undefined,
        )
      ).status,
      403,
      method,
    );

  const changed = await asOwner("PUT", "/api/feedback/" + id, {
    title: null,
    ownerNote: "Seen it twice",
    category: "map",
    priority: "high",
  });
  assert.equal(changed.status, 200);
  assert.deepEqual(
    [
      changed.body.report.title,
      changed.body.report.ownerNote,
      changed.body.report.priority,
    ],
    [null, "Seen it twice", "high"],
  );
  assert.equal(
    (await asOwner("GET", "/api/feedback")).body.reports[0].ownerNote,
    "Seen it twice",
  );
  const own = (
    await callService(service.origin, ana, "GET", "/api/feedback/mine")
  ).body.reports;
  assert.equal(
    "ownerNote" in own[0],
    false,
    "the reporter's list leaves the note out",
  );

  for (const patch of [
    { status: "closed" },
    { priority: null },
    { title: "x".repeat(81) },
    { duplicateOf: id },
    { duplicateOf: "fb-404" },
    { userId: "u2" },
  ])
    assert.equal(
      (await asOwner("PUT", "/api/feedback/" + id, patch)).status,
      400,
      JSON.stringify(patch),
    );

  assert.equal((await asOwner("DELETE", "/api/feedback/" + id)).status, 204);
  assert.deepEqual(
    (await callService(service.origin, ana, "GET", "/api/feedback/mine")).body
      .reports,
    [],
  );
  assert.deepEqual(heldIds(), [], "its screenshots go with it");
  assert.equal(
    (await asOwner("PUT", "/api/feedback/" + id, { status: "done" })).status,
    404,
  );
});

test("a new status or reply is told to the reporter and to the owners; other changes are not", async () => {
  const owner = service.control.addMember({
    id: "u3",
    name: "Olga",
    bypass: true,
  });
  const { id } = (await send(ana, { title: "", message: "First line\nsecond" }))
    .body.report;
  const reporter = await memberSocket(service.origin, ana);
  const board = await memberSocket(service.origin, owner);
  const other = await memberSocket(service.origin, bea);
  const put = (patch) =>
    callService(service.origin, owner, "PUT", "/api/feedback/" + id, patch);

  await put({ priority: "low", ownerNote: "quiet" });
  const status = await put({ status: "planned" });
  assert.notEqual(status.body.report.statusChangedAt, null);
  await put({ status: "planned", reply: "On it" });
  await put({ reply: null });
  await reporter.seen(
    (frame) =>
      frame.t === "feedback-update" &&
      !("replied" in frame) &&
      !("status" in frame),
  );
  await board.seen(
    (frame) =>
      frame.t === "feedback-board" &&
      board.frames.filter((f) => f.t === "feedback-board").length === 3,
  );
  assert.deepEqual(
    reporter.frames.filter((frame) => frame.t === "feedback-update"),
    [
      { t: "feedback-update", id, title: "First line", status: "planned" },
      { t: "feedback-update", id, title: "First line", replied: true },
      { t: "feedback-update", id, title: "First line" },
    ],
  );
  assert.equal(
    board.frames.filter((frame) => frame.t === "feedback-board").length,
    3,
  );
  assert.deepEqual(
    other.frames.filter((frame) => frame.t.startsWith("feedback")),
    [],
  );
  for (const { socket } of [reporter, board, other]) socket.close();
});
