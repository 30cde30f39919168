// The recorded sounds the service keeps for the overlay: each zone's entrance and exit sound under
// "/audios/zones/" and the event sounds under "/audios/events/", served to anyone, as audio elements ask for
// them without a session. Every name answers the same short WAV file of silence, and the requests are counted.
const RATE = 8000;

/** A tenth of a second of 8 kHz mono 16-bit silence, as a WAV file. */
function silentWav() {
  const data = Buffer.alloc((RATE / 10) * 2);
  const header = Buffer.alloc(44);
  header.write("RIFF", 0);
  header.writeUInt32LE(36 + data.length, 4);
  header.write("WAVEfmt ", 8);
  header.writeUInt32LE(16, 16);
  header.writeUInt16LE(1, 20);
  header.writeUInt16LE(1, 22);
  header.writeUInt32LE(RATE, 24);
  header.writeUInt32LE(RATE * 2, 28);
  header.writeUInt16LE(2, 32);
  header.writeUInt16LE(16, 34);
  header.write("data", 36);
  header.writeUInt32LE(data.length, 40);
  return Buffer.concat([header, data]);
}

const wav = silentWav();
const requestsOf = (state) => (state.soundRequests ??= []);

const sound =
  (prefix) =>
  ({ state, params }) => {
    requestsOf(state).push(prefix + params.name);
    return { status: 200, bytes: wav, type: "audio/wav" };
  };

export const routes = [
  { method: "GET", path: "/audios/zones/:name", handle: sound("zones/") },
  {
    method: "GET",
    path: "/audios/events/house/:name",
    handle: sound("events/house/"),
  },
];

export const soundControl = (state) => ({
  /** The sound files asked for, as "zones/<name>" or "events/house/<name>", in order. */
  soundRequests: () => [...requestsOf(state)],
});
