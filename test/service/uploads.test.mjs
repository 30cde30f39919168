// The fake service's uploads: the settings, an image kept and answered whole and as a thumbnail, a banner
// answering its upload's bytes, and the refusals with their reasons and waits; the owner's review of every upload
// page by page, marked viewed or new again; and the user info it answers.
import assert from "node:assert/strict";
import { after, before, beforeEach, test } from "node:test";
import { UPLOAD_PAGE_SIZE } from "./routes/uploads.mjs";
import { startService } from "./service.mjs";
import { callService } from "./serviceCall.mjs";

let service;
let token;
before(async () => (service = await startService()));
after(() => service.stop());
beforeEach(() => {
  service.control.reset();
  token = service.control.addMember({ id: "u1", name: "Ana" });
});

const send = (bytes, type, query = "?purpose=banner&page=p1") =>
  fetch(service.origin + "/api/uploads" + query, {
    method: "POST",
    headers: { authorization: "Bearer " + token, "content-type": type },
    body: bytes,
  });
// The first bytes of a JPEG file: the service takes them for one whatever the sender names.
const jpegStart = Buffer.from("ffd8ff", "hex");
const get = (path) =>
  fetch(service.origin + path, {
    headers: { authorization: "Bearer " + token },
  });

test("an uploaded image is kept, answered whole and as a thumbnail, and behind a banner", async () => {
  const config = await callService(
    service.origin,
    token,
    "GET",
    "/api/uploads/config",
  );
  assert.equal(config.body.enabled, true);
  assert.equal(config.body.maxBytes, 8 * 1024 * 1024);

  const bytes = Buffer.from("GIF89a-fake");
  const answer = await send(bytes, "image/gif");
  assert.equal(answer.status, 200);
  const { upload } = await answer.json();
  assert.deepEqual(
    { ...upload, id: undefined },
    {
      id: undefined,
      purpose: "banner",
      type: "image/gif",
      size: bytes.length,
      status: "pending",
    },
  );
  assert.deepEqual(service.control.uploads()[0].page, "p1");

  for (const path of [
    `/api/uploads/${upload.id}`,
    `/api/uploads/${upload.id}?size=thumb`,
  ]) {
    const image = await get(path);
    assert.equal(image.headers.get("content-type"), "image/gif");
    assert.deepEqual(Buffer.from(await image.arrayBuffer()), bytes);
  }
  assert.equal(
    service.control.imageRequests(`/api/uploads/${upload.id}?size=thumb`),
    1,
  );
  assert.equal((await get("/api/banners/b1")).status, 404);
  service.control.setBanner("b1", upload.id);
  assert.deepEqual(
    Buffer.from(await (await get("/api/banners/b1")).arrayBuffer()),
    bytes,
  );
});

test("uploads are refused with their reason and wait", async () => {
  const refusal = async (answer) => ({
    status: answer.status,
    body: await answer.json(),
  });
  assert.deepEqual(await refusal(await send(Buffer.from("hi"), "text/plain")), {
    status: 415,
    body: { error: "not-an-image" },
  });
  assert.equal(
    (await send(Buffer.from("x"), "image/png", "?purpose=nothing")).status,
    400,
  );
  service.control.setUploadConfig({ maxBytes: 4 });
  assert.deepEqual(await refusal(await send(Buffer.alloc(5), "image/png")), {
    status: 413,
    body: { error: "too-large" },
  });
  service.control.failNextUpload("rate-limited", 125);
  assert.deepEqual(await refusal(await send(Buffer.alloc(1), "image/png")), {
    status: 429,
    body: { error: "rate-limited", retryIn: 125 },
  });
  assert.equal((await send(jpegStart, "image/png")).status, 200);
  service.control.setUploadConfig({ enabled: false });
  assert.deepEqual(await refusal(await send(Buffer.alloc(1), "image/png")), {
    status: 403,
    body: { error: "uploads-disabled" },
  });
});

test("a member's user info carries the roles held and the direct-message preference", async () => {
  service.control.setUserRoles("u1", ["r1"]);
  await callService(service.origin, token, "PUT", "/api/preferences", {
    allowDms: false,
  });
  const info = await callService(
    service.origin,
    token,
    "GET",
    "/api/users/u1/info",
  );
  assert.deepEqual(
    { ...info.body },
    {
      profile: null,
      style: null,
      badges: [],
      betaTester: false,
      roleIds: ["r1"],
      allowDms: false,
      robloxId: null,
      robloxUsername: null,
      robloxDisplayName: null,
      realName: "Ana",
      image: null,
    },
  );
});

// A PNG header that names its pixel size.
const pngOf = (width, height) => {
  const bytes = Buffer.alloc(24);
  Buffer.from("89504e470d0a1a0a0000000d49484452", "hex").copy(bytes);
  bytes.writeUInt32BE(width, 16);
  bytes.writeUInt32BE(height, 20);
  return bytes;
};

test("the owner lists the uploads newest first page by page and marks them viewed or new", async () => {
  const owner = service.control.addMember({
    id: "u9",
    name: "Olga",
    bypass: true,
  });
  const asOwner = (method, path, body) =>
    callService(service.origin, owner, method, path, body);
  const ids = [];
  for (let made = 0; made < UPLOAD_PAGE_SIZE + 2; made += 1)
    ids.push(
      (
        await (
          await send(pngOf(640, 480), "image/png", "?purpose=feedback&page=p1")
        ).json()
      ).upload.id,
    );
  const newestFirst = ids.toReversed();

  assert.equal(
    (
      await callService(
        service.origin,
        token,
        "GET",
        "/api/admin/uploads?filter=new",
      )
    ).status,
    403,
  );
  assert.equal(
    (await asOwner("GET", "/api/admin/uploads?filter=odd")).status,
    400,
  );
  const first = (await asOwner("GET", "/api/admin/uploads?filter=new")).body;
  assert.deepEqual(
    first.uploads.map((item) => item.id),
    newestFirst.slice(0, UPLOAD_PAGE_SIZE),
  );
  assert.equal(first.hasMore, true);
  assert.deepEqual(first.totals, {
    count: ids.length,
    bytes: ids.length * 24,
    unreviewed: ids.length,
  });
  assert.deepEqual(
    {
      ...first.uploads[0],
      id: undefined,
      createdAt: typeof first.uploads[0].createdAt,
    },
    {
      id: undefined,
      purpose: "feedback",
      refId: null,
      refTitle: null,
      uploaderName: "Ana",
      createdAt: "string",
      reviewedAt: null,
      size: 24,
      width: 640,
      height: 480,
    },
  );
  const before = encodeURIComponent(first.uploads.at(-1).createdAt);
  const second = (
    await asOwner("GET", `/api/admin/uploads?filter=new&before=${before}`)
  ).body;
  assert.deepEqual(
    second.uploads.map((item) => item.id),
    newestFirst.slice(UPLOAD_PAGE_SIZE),
  );
  assert.equal(second.hasMore, false);

  const marked = await asOwner("POST", "/api/admin/uploads/reviewed", {
    ids: [ids[0], ids[1]],
    reviewed: true,
  });
  assert.deepEqual(marked.body.totals.unreviewed, ids.length - 2);
  assert.equal(
    (
      await asOwner("POST", "/api/admin/uploads/reviewed", {
        ids: [ids[1]],
        reviewed: false,
      })
    ).body.totals.unreviewed,
    ids.length - 1,
  );
  const all = (await asOwner("GET", "/api/admin/uploads?filter=all")).body
    .uploads;
  assert.equal(all.length, UPLOAD_PAGE_SIZE, 'viewed ones stay under "all"');
  assert.equal(
    (
      await asOwner("POST", "/api/admin/uploads/reviewed", {
        all: true,
        reviewed: true,
      })
    ).body.totals.unreviewed,
    0,
  );
  assert.deepEqual(
    (await asOwner("GET", "/api/admin/uploads?filter=new")).body.uploads,
    [],
  );
  for (const body of [
    { ids: [ids[0]] },
    { reviewed: true },
    { ids: "all", reviewed: true },
  ])
    assert.equal(
      (await asOwner("POST", "/api/admin/uploads/reviewed", body)).status,
      400,
      JSON.stringify(body),
    );
  assert.equal(
    (
      await callService(
        service.origin,
        token,
        "POST",
        "/api/admin/uploads/reviewed",
        { all: true, reviewed: true },
      )
    ).status,
    403,
  );
});

test("an upload names the report or banner that holds it", async () => {
  const owner = service.control.addMember({
    id: "u9",
    name: "Olga",
    bypass: true,
  });
  const shot = (
    await (
      await send(pngOf(1, 1), "image/png", "?purpose=feedback&page=p1")
    ).json()
  ).upload.id;
  const banner = (await (await send(pngOf(1, 1), "image/png")).json()).upload
    .id;
  const report = await callService(
    service.origin,
    token,
    "POST",
    "/api/feedback",
    {
      kind: "bug",
      title: "",
      message: "The map froze\nwhen zooming",
      attachments: [shot],
    },
  );
  service.control.setBanner("b7", banner);
  const listed = (
    await callService(
      service.origin,
      owner,
      "GET",
      "/api/admin/uploads?filter=all",
    )
  ).body.uploads;
  assert.deepEqual(
    listed.map(({ id, refId, refTitle }) => [id, refId, refTitle]),
    [
      [banner, "b7", null],
      [shot, report.body.report.id, "The map froze"],
    ],
  );
});
