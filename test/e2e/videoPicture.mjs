// What a page's video element shows, read in the page: null until it plays a picture, then its size, how many
// pictures it has shown, the colour at its middle and how many colours its picture holds (in steps of 16).
export function videoPicture(video) {
  if (video.paused || video.readyState < 2 || video.videoWidth === 0) return null;
  const canvas = document.createElement('canvas');
  canvas.width = video.videoWidth;
  canvas.height = video.videoHeight;
  const context = canvas.getContext('2d');
  context.drawImage(video, 0, 0);
  const { data } = context.getImageData(0, 0, canvas.width, canvas.height);
  const middle = ((canvas.height >> 1) * canvas.width + (canvas.width >> 1)) * 4;
  const colours = new Set();
  for (let at = 0; at < data.length; at += 4 * 97)
    colours.add(((data[at] >> 4) << 8) | (data[at + 1] & 0xf0) | (data[at + 2] >> 4));
  return {
    width: video.videoWidth,
    height: video.videoHeight,
    shown: video.getVideoPlaybackQuality().totalVideoFrames,
    middle: [data[middle], data[middle + 1], data[middle + 2]],
    colours: colours.size,
  };
}
