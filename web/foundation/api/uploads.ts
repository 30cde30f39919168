// Uploaded images. The image bytes travel raw, outside the JSON requests.
import { pageId } from '../pageId';
import { apiPath, withQuery, type PathValue } from './paths';
import { apiRequest, byteRequest, type ServiceRecord } from './request';

export type ImageSize = 'thumb' | 'full';

/** Which uploads to mark: the listed ones, or all of them. */
export type UploadSelection = { ids: PathValue[] } | { all: true };

export const uploadOperations = {
  uploadsConfig: async () =>
    apiRequest<{
      enabled: boolean;
      maxBytes: number;
      purposes: Record<string, { maxPerItem?: number }>;
    }>('/uploads/config'),
  /** Uploads an image for `purpose`; the page id ties the upload to this page load. */
  uploadImage: async (blob: Blob, purpose: string): Promise<ServiceRecord> => {
    const response = await byteRequest('upload', withQuery('/uploads', { purpose, page: pageId }), {
      method: 'POST',
      headers: { 'Content-Type': blob.type || 'application/octet-stream' },
      body: blob,
    });
    return (await response.json()).upload;
  },
  fetchUploadImage: async (id: PathValue, size: ImageSize): Promise<Blob> => {
    const path = withQuery(apiPath`/uploads/${id}`, { size: size === 'thumb' ? 'thumb' : undefined });
    return (await byteRequest('image', path, { method: 'GET' })).blob();
  },
  fetchBannerImage: async (id: PathValue): Promise<Blob> =>
    (await byteRequest('image', apiPath`/banners/${id}`, { method: 'GET' })).blob(),
  deleteUpload: async (id: PathValue) => apiRequest<void>(apiPath`/uploads/${id}`, { method: 'DELETE' }),
  /** One page of uploads, older than `before` when it is given. */
  listUploads: async (filter: string, before?: string | number) =>
    apiRequest<{ uploads: ServiceRecord[]; hasMore: boolean; totals: ServiceRecord; enabled: boolean }>(
      withQuery('/admin/uploads', { filter, before }),
    ),
  markUploadsReviewed: async (selection: UploadSelection, reviewed: boolean) =>
    apiRequest<{ totals: ServiceRecord }>('/admin/uploads/reviewed', {
      method: 'POST',
      body: { ...selection, reviewed },
    }),
};
