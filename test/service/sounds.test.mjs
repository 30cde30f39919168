// The overlay's recorded sounds: a zone's sound by its percent-encoded name and the event sound, both a WAV
// file served without a session, and counted.
import assert from "node:assert/strict";
import { after, before, beforeEach, test } from "node:test";
import { startService } from "./service.mjs";

let service;
before(async () => (service = await startService()));
after(() => service.stop());
beforeEach(() => service.control.reset());

const get = async (path) => {
  const response = await fetch(service.origin + path);
  return {
    status: response.status,
    type: response.headers.get("content-type"),
    bytes: Buffer.from(await response.arrayBuffer()),
  };
};

test("serves zone and event sounds as WAV files to anyone and counts them", async () => {
  for (const path of [
    "/audios/zones/" + encodeURIComponent("entrada base.wav"),
    "/audios/events/house/recording-20260606T115041.wav",
  ]) {
    const answer = await get(path);
    assert.equal(answer.status, 200);
    assert.equal(answer.type, "audio/wav");
    assert.equal(answer.bytes.subarray(0, 4).toString(), "RIFF");
    assert.equal(answer.bytes.subarray(8, 12).toString(), "WAVE");
  }
  assert.equal((await get("/audios/zones/a/b.wav")).status, 404);
  assert.deepEqual(service.control.soundRequests(), [
    "zones/entrada base.wav",
    "events/house/recording-20260606T115041.wav",
  ]);
});
