// What Chromium needs to reach the room server on loopback: loopback among its candidates, and host
// addresses instead of mDNS names for a page that has not opened a microphone.
export const chromiumRoomFlags = [
  '--allow-loopback-in-peer-connection',
  '--disable-features=WebRtcHideLocalIpsWithMdns',
  '--autoplay-policy=no-user-gesture-required',
];
