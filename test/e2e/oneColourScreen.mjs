// A screen of one colour for a page to share, standing in for a captured one: a canvas painted again and again
// so that its capture stream keeps sending frames. Run in the page, it gives it `window.oneColourScreen()`,
// which answers a new capture stream of such a canvas at each call.
export function giveOneColourScreen(colour) {
  window.oneColourScreen = () => {
    const canvas = document.createElement('canvas');
    canvas.width = 640;
    canvas.height = 360;
    const context = canvas.getContext('2d');
    const paint = () => {
      context.fillStyle = `rgb(${colour.join(',')})`;
      context.fillRect(0, 0, canvas.width, canvas.height);
    };
    paint();
    setInterval(paint, 100);
    return canvas.captureStream(30);
  };
}
