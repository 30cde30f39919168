// The banner as it is sent: the crop drawn on a 1,200 × 480 canvas and encoded as WebP, else JPEG, both at
// quality 0.9.
import {
  BANNER_HEIGHT,
  BANNER_WIDTH,
  bannerLayout,
  type BannerCrop,
} from '../../channels/profile/bannerGeometry';
import { UploadError } from '../../channels/profile/imageUpload';

const QUALITY = 0.9;

async function encoded(canvas: HTMLCanvasElement, type: string): Promise<Blob | null> {
  const blob = await new Promise<Blob | null>((resolve) => canvas.toBlob(resolve, type, QUALITY));
  // A browser without the encoder answers another type (PNG): that is no answer.
  return blob && blob.type === type ? blob : null;
}

export async function bannerFile(image: ImageBitmap, crop: BannerCrop): Promise<File> {
  const canvas = document.createElement('canvas');
  canvas.width = BANNER_WIDTH;
  canvas.height = BANNER_HEIGHT;
  const context = canvas.getContext('2d');
  if (!context) throw new UploadError('failed');
  context.imageSmoothingEnabled = true;
  context.imageSmoothingQuality = 'high';
  const layout = bannerLayout(BANNER_WIDTH, image.width, image.height, crop);
  context.drawImage(image, layout.left, layout.top, layout.width, layout.height);
  const webp = await encoded(canvas, 'image/webp');
  if (webp) return new File([webp], 'banner.webp', { type: webp.type });
  const jpeg = await encoded(canvas, 'image/jpeg');
  if (jpeg) return new File([jpeg], 'banner.jpg', { type: jpeg.type });
  throw new UploadError('failed');
}
