// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { ApiError } from '../../foundation/api/errors';
import { serviceErrorText } from './serviceErrorText';

const failure = (message: string) => new ApiError(message, 400, undefined, undefined);

describe("the service's own error text", () => {
  it.each([
    [
      'a JSON tail with an error',
      'PUT /admin/map/capturers failed (400) {"code":"x","error":"Unknown user"}',
      'Unknown user',
    ],
    ['a JSON tail without one', 'PUT /admin/map/capturers failed (400) {"code":"x"}', undefined],
    ['no JSON tail', 'PUT /admin/map/capturers failed (502) ', undefined],
    ['a tail that does not parse', 'GET /x failed (500) {"error":', undefined],
    ['an error that is not text', 'GET /x failed (400) {"error":{"deep":1}}', undefined],
  ])('reads %s', (_, message, text) => {
    expect(serviceErrorText(failure(message))).toBe(text);
  });

  it('reads nothing from what is not an error', () => {
    expect(serviceErrorText('{"error":"x"}')).toBeUndefined();
  });
});
